/*
 * Checks how a book of oracle sections is read from bytes into lines, and how the queries pick a
 * sign's header, sentence, image and line texts out of them. Bytes go through ParseTextBook, or a
 * file through ReadTextBookFile, into a TextBook. A query then takes that book, a sign index
 * counted from 0 and a ten-entry TextBlock that it writes its answer into, and ShownLines reduces
 * the block to the lines before its first empty entry. The last tests run the same queries on
 * books with missing, cut or random content.
 */
#include "core/oracle/TextBook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::filesystem::path kFixtures = QEL_FIXTURES;

TextBook Mini()
{
    auto file = ReadTextBookFile(kFixtures / "mini.txt");
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
    // functions returning void.
    EXPECT_EQ(file.status, BookStatus::Loaded);
    return file.book;
}

std::vector<ShortString> Shown(const TextBlock& block)
{
    return ShownLines(block);
}

// A block with old text in every entry, so that a test can tell an entry the query emptied from
// one it never touched. A default block is empty already and would hide the difference.
TextBlock Filled()
{
    TextBlock block;
    block.fill("vecchio");
    return block;
}

} // namespace

TEST(TextBookFormat, MarkersPhrasesKeysAndHeaders)
{
    // Indexes count from 0 and markers from 1: index 63 gives "[64]".
    EXPECT_EQ(SectionMarker(0), "[1]");
    EXPECT_EQ(SectionMarker(6), "[7]");
    EXPECT_EQ(SectionMarker(63), "[64]");
    const char* keys[] = {"inizio]",       "secondo posto]", "terzo posto]",
                          "quarto posto]", "quinto posto]",  "fine]"};
    for (int p = 0; p < kLineCount; ++p) {
        EXPECT_EQ(PositionKey(p), keys[p]);
        // Each key is the tail of its phrase followed by "]".
        const std::string phrase = std::string(PositionPhrase[p]) + "]";
        EXPECT_TRUE(phrase.ends_with(PositionKey(p))) << phrase;
        EXPECT_EQ(PositionPhrase[p].front(), ' ');
    }
    EXPECT_EQ(LineTextHeader("Fiori", 2), "[Fiori al terzo posto]");
    EXPECT_EQ(LineTextHeader("Cuori", 5), "[Cuori alla fine]");
    EXPECT_EQ(LineTextHeader("Cuori", 0), "[Cuori all'inizio]");
}

TEST(TextBookParse, LineEndsCutAndCtrlZ)
{
    struct Case {
        std::string bytes;
        TextBook lines;
    };
    // CR, LF and CR LF each end one line, so "\n\r" counts as two ends and leaves an empty line
    // after "a". Ctrl-Z (0x1a) ends the book even in the middle of a line. Its literals are split
    // in two because a hex escape takes in every hex digit that follows: unsplit, "\x1ab" would be
    // read as one escape.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"a\r\n\x1a"
         "b\r\n",
         {"a"}},
        {"a\x1a", {"a"}},
        {"\x1a"
         "abc",
         {}},
        {"\xe8 caf\xe8\r\n", {"\xe8 caf\xe8"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTextBook(c.bytes), c.lines) << "input: " << c.bytes;

    // The 45 characters beyond 255 are dropped and do not become a line of their own, so the book
    // has two lines. The second is exactly at the limit, ends without a line end and stays whole.
    const TextBook cut = ParseTextBook(std::string(300, 'x') + "\r\n" + std::string(255, 'y'));
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0], std::string(255, 'x'));
    EXPECT_EQ(cut[1], std::string(255, 'y'));
}

TEST(TextBookFile, LoadsTheFixtureAndStopsAtCtrlZ)
{
    const TextBook book = Mini();
    // Stops the test here on an empty book, where front() and back() below would be undefined.
    ASSERT_FALSE(book.empty());
    EXPECT_EQ(book.front(), "Libro di prova per i test: poche sezioni scritte a mano.");
    EXPECT_EQ(book.back().size(), 255u);
    for (const auto& line : book)
        EXPECT_NE(line, "[9]");
}

TEST(TextBookFile, MissingAndUnreadable)
{
    EXPECT_EQ(ReadTextBookFile(kFixtures / "non-esiste.txt").status, BookStatus::Missing);
    // A folder is not a book.
    EXPECT_EQ(ReadTextBookFile(kFixtures).status, BookStatus::Missing);
    // A file whose reading fails: the first page of our own memory is never mapped.
    EXPECT_EQ(ReadTextBookFile("/proc/self/mem").status, BookStatus::ReadError);
}

// Files far larger than a book: each is refused quickly, in little memory, with the read error,
// also where memory is short (the address space of the child that reads it is limited to about
// what the program needs; not in a sanitizer's build, whose shadow memory needs the address
// space). The shipped book still loads under the same limit.
TEST(TextBookFile, AFileNoBookCouldBeIsARefusedReadNotAnEnd)
{
    // An array and not a pointer to a literal, since mkdtemp writes the folder's real name over
    // the X's.
    char name[] = "/tmp/qel-book-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::filesystem::path folder = name;
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> write;
        BookStatus status;
    };
    const Case cases[] = {
        {"50 MB of line ends",
         [](const std::filesystem::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(50u << 20, '\n');
         },
         BookStatus::ReadError},
        {"a sparse file of 2 GB",
         [](const std::filesystem::path& p) {
             std::ofstream(p, std::ios::binary).close();
             // The shift is done in uintmax_t because 2 << 30 is 2,147,483,648, one more than a
             // 32-bit int holds. Growing the file this way writes no data.
             std::filesystem::resize_file(p, std::uintmax_t{2} << 30);
         },
         BookStatus::ReadError},
        {"just under the size, but a million line ends",
         [](const std::filesystem::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(1'000'000, '\n');
         },
         BookStatus::ReadError},
        {"the shipped book", [](const std::filesystem::path& p) { std::filesystem::copy_file(QEL_BOOK, p); },
         BookStatus::Loaded},
    };
    for (const Case& c : cases) {
        const std::filesystem::path book = folder / "QEL.TXT";
        // The cases share one path, and copy_file fails when its target exists, so the file of the
        // case before has to go first.
        std::filesystem::remove(book);
        c.write(book);
        const auto start = std::chrono::steady_clock::now();
        // The reading runs in a child so that the memory limit, or a signal during the read, ends
        // with that child and the test program goes on. The result comes back as the exit code,
        // and _exit leaves without running the exit handlers inherited from the parent.
        const pid_t child = ::fork();
        if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
            const rlimit space{rlim_t{768} << 20, rlim_t{768} << 20};
            ::setrlimit(RLIMIT_AS, &space);
#endif
            ::_exit(static_cast<int>(ReadTextBookFile(book).status));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child) << c.what;
        ASSERT_TRUE(WIFEXITED(status))
            << c.what << ": the reading ended the program, signal " << WTERMSIG(status);
        // An exit code carries only eight bits, so this comparison needs the BookStatus values to
        // stay within 0 to 255.
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.status)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what;
    }
    std::filesystem::remove_all(folder);
}

TEST(TextBookQueries, MarkerIsTheWholeLine)
{
    const TextBook book = Mini();
    TextBlock block = Filled();
    ReadSignHeader(book, 6, block);
    // "[7] " and " [7]" stand before the real marker.
    EXPECT_EQ(block[0], "Sezione sette");
    EXPECT_EQ(block[1], "il Ricettivo, la terra");
    EXPECT_EQ(block[2], "l'Abissale, l'acqua");
    EXPECT_EQ(block[3], "il Ricettivo e l'Eccitante");
    EXPECT_EQ(block[4], "vecchio") << "entries 4..9 are left as they were";
}

// The sections found through the index made as the book is read are the ones a search from the
// book's start finds, however the markers are spelled around them.
TEST(TextBookQueries, TheIndexFindsWhatASearchFromTheStartFinds)
{
    const std::string_view bytes = "titolo\r\n[3]\r\nprima\r\n[3]\r\nseconda\r\n[03]\r\nzero\r\n[3] \r\n"
                                   "spazio\r\n[7]\r\nsette\r\n[256]\r\nultima\r\n[257]\r\noltre\r\n[0]\r\n"
                                   "[]\r\n[64\r\n64]\r\n[6a]\r\n[64]\r\nsessantaquattro";
    const TextBook indexed = ParseTextBook(bytes);
    // Both assertions guard the comparison below: an index counts as current when indexedLines
    // equals the number of lines. If the two books did not differ in this, the loop would compare
    // one way of finding a section with itself.
    ASSERT_EQ(indexed.indexedLines, indexed.size());
    const TextBook searched(indexed.begin(), indexed.end()); // the same lines, no index
    ASSERT_NE(searched.indexedLines, searched.size());
    // Covers the markers "[1]" to "[256]". Most of them are not in the book, and there too both
    // ways must leave the same block.
    for (int i = 0; i < 256; ++i) {
        const auto index = static_cast<HexagramIndex>(i);
        TextBlock fromIndex = Filled();
        TextBlock fromSearch = Filled();
        ReadSignHeader(indexed, index, fromIndex);
        ReadSignHeader(searched, index, fromSearch);
        EXPECT_EQ(fromIndex, fromSearch) << "sign index " << i;
    }
    TextBlock block = Filled();
    ReadSignHeader(indexed, 2, block);
    EXPECT_EQ(block[0], "prima") << "the first of two markers";
    ReadSignHeader(indexed, 255, block);
    EXPECT_EQ(block[0], "ultima");
    // Grown after it was read, the book is searched again.
    TextBook grown = indexed;
    // Two lines at the front move every section down by two, so positions noted earlier no longer
    // fit. "[5]" was not among the parsed bytes, so only a search of the present lines can find
    // it.
    grown.insert(grown.begin(), {"[5]", "nuova"});
    ReadSignHeader(grown, 4, block);
    EXPECT_EQ(block[0], "nuova");
}

TEST(TextBookQueries, SentenceOfThreeAndOfTwelveLines)
{
    const TextBook book = Mini();
    TextBlock block = Filled();
    ReadSentence(book, 0, block);
    EXPECT_EQ(Shown(block), (std::vector<ShortString>{"Il Ricettivo opera sublime riuscita.",
                                                      "Propizia \xe8 la perseveranza di una cavalla.",
                                                      "Calma perseveranza porta fortuna."}));
    // Looks at each entry, because ShownLines stops at the first empty one and would not notice
    // old text left behind it.
    for (int i = 3; i < kTextBlockSize; ++i)
        EXPECT_TRUE(block[i].empty()) << i;

    // This sentence is longer than the block: the ten entries are filled and the rest of the text
    // is left out.
    ReadSentence(book, 63, block);
    ASSERT_EQ(Shown(block).size(), 10u);
    EXPECT_EQ(block[0], "Riga 1 della sentenza del Creativo.");
    EXPECT_EQ(block[9], "Riga 10 della sentenza del Creativo.");
}

TEST(TextBookQueries, Image)
{
    const TextBook book = Mini();
    TextBlock block = Filled();
    ReadImage(book, 0, block);
    EXPECT_EQ(Shown(block),
              (std::vector<ShortString>{"La terra nella sua dedizione: l'immagine del Ricettivo.",
                                        "Cos\xec il nobile porta il mondo con ampiezza d'animo."}));
    // The block still holds the two lines of the image before, so a single shown line also proves
    // that the second entry was cleared.
    ReadImage(book, 63, block);
    EXPECT_EQ(Shown(block), (std::vector<ShortString>{"Il moto del cielo \xe8 possente."}));
}

TEST(TextBookQueries, LineTextByPositionKey)
{
    const TextBook book = Mini();
    TextBlock block = Filled();

    // The key works both ways: it goes in as "terzo posto]" and comes back as the suit named in
    // the header found, here "Fiori" from "[Fiori al terzo posto]".
    ShortString key = PositionKey(2);
    ReadLineText(book, 4, key, block);
    EXPECT_EQ(key, "Fiori");
    EXPECT_EQ(Shown(block),
              (std::vector<ShortString>{"Terzo posto, prima riga.", "Terzo posto, seconda riga."}));

    // Has to be set again, since the call before replaced the position with a suit name.
    key = PositionKey(0);
    ReadLineText(book, 4, key, block);
    EXPECT_EQ(key, "Cuori");
    // A "[" in the second line ends the text after the first.
    EXPECT_EQ(Shown(block), (std::vector<ShortString>{"Prima riga del testo iniziale."}));

    // The search runs from the sign's own marker: section [1] names Cuori everywhere.
    key = PositionKey(5);
    ReadLineText(book, 0, key, block);
    EXPECT_EQ(key, "Cuori");
    EXPECT_EQ(Shown(block), (std::vector<ShortString>{"Testo del Ricettivo, posizione 6."}));
}

TEST(TextBookQueries, MovingLineTextByExactHeader)
{
    const TextBook book = Mini();
    TextBlock block = Filled();
    EXPECT_TRUE(FindMovingLineText(book, 4, "[Fiori al terzo posto]", block));
    EXPECT_EQ(Shown(block).size(), 2u);

    // Filled again so that the failed search below is seen to empty the block and not just to
    // return false.
    block = Filled();
    // The third header names Fiori: the search stops at "fine]" instead of running into [7].
    EXPECT_FALSE(FindMovingLineText(book, 4, "[Cuori al terzo posto]", block));
    EXPECT_TRUE(Shown(block).empty());

    EXPECT_TRUE(FindMovingLineText(book, 4, "[Cuori alla fine]", block));
    ASSERT_EQ(Shown(block).size(), 2u);
    EXPECT_EQ(block[1].size(), 255u) << "the 300-character line was cut";
}

TEST(TextBookQueries, ShownLinesEndAtTheFirstEmptyEntry)
{
    TextBlock block;
    block[0] = "uno";
    block[1] = "due";
    block[3] = "dopo il vuoto";
    EXPECT_EQ(ShownLines(block), (std::vector<ShortString>{"uno", "due"}));
    // With no empty entry to stop at, the lines must end with the block itself.
    block.fill("x");
    EXPECT_EQ(ShownLines(block).size(), 10u);
}

// Malformed books: whatever they hold, the queries stay inside them.
namespace {

// Runs each query for the 64 signs, and the line queries for each position and both suits. The
// texts found are not compared: the point is that every call returns, whatever the book holds.
void QueryEverything(const TextBook& book)
{
    TextBlock block;
    for (int index = 0; index < 64; ++index) {
        const auto i = static_cast<HexagramIndex>(index);
        ReadSignHeader(book, i, block);
        ReadSentence(book, i, block);
        ReadImage(book, i, block);
        for (int p = 0; p < kLineCount; ++p) {
            ShortString key = PositionKey(p);
            ReadLineText(book, i, key, block);
            // A suit name has five letters, so no more than five characters may come back, even
            // when the line taken as a header is not one.
            EXPECT_LE(key.size(), 5u);
            FindMovingLineText(book, i, LineTextHeader("Cuori", p), block);
            FindMovingLineText(book, i, LineTextHeader("Fiori", p), block);
        }
    }
}

} // namespace

TEST(TextBookMalformed, MissingMarkerGivesEmptyEntries)
{
    const TextBook book = Mini();
    TextBlock block = Filled();
    // Index 40 looks for "[41]", which the fixture does not have. The four header entries are
    // emptied, while the later ones stay as they were.
    ReadSignHeader(book, 40, block);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(block[i].empty());
    EXPECT_EQ(block[4], "vecchio");

    for (auto query : {&ReadSentence, &ReadImage}) {
        block = Filled();
        query(book, 40, block);
        EXPECT_TRUE(Shown(block).empty());
    }
    // Without the marker the key comes back empty. This differs from a section that is there but
    // lacks the header, where the key is cut from the book's last line.
    ShortString key = PositionKey(1);
    block = Filled();
    ReadLineText(book, 40, key, block);
    EXPECT_TRUE(key.empty());
    EXPECT_TRUE(Shown(block).empty());
    EXPECT_FALSE(FindMovingLineText(book, 40, "[Cuori al secondo posto]", block));
}

TEST(TextBookMalformed, SectionCutShort)
{
    // The book ends right after the marker, or in the middle of a section.
    const TextBook markerOnly{"[3]"};
    TextBlock block = Filled();
    ReadSignHeader(markerOnly, 2, block);
    EXPECT_TRUE(block[0].empty());
    ReadSentence(markerOnly, 2, block);
    EXPECT_TRUE(Shown(block).empty());
    // The suit is taken from behind the first character of the line, five characters at most, so
    // the last line "[3]" yields "3]".
    ShortString key = PositionKey(3);
    ReadLineText(markerOnly, 2, key, block);
    // No header: the last line is taken as the header, as the search rule says.
    EXPECT_EQ(key, "3]");
    EXPECT_TRUE(Shown(block).empty());

    // A marker, four header lines, a title and a single line of text: the sentence stops at the
    // book's end, and nothing remains for the image.
    const TextBook cut{"[3]", "nome", "sopra", "sotto", "intrinsechi", "Sentenza", "Una sola riga"};
    ReadSentence(cut, 2, block);
    EXPECT_EQ(Shown(block), (std::vector<ShortString>{"Una sola riga"}));
    ReadImage(cut, 2, block);
    EXPECT_TRUE(Shown(block).empty());
    EXPECT_FALSE(FindMovingLineText(cut, 2, "[Fiori all'inizio]", block));

    QueryEverything(markerOnly);
    QueryEverything(cut);
    QueryEverything({});
    // Lines too short to hold a suit or a number, and a marker as the last line, with no section
    // after it.
    QueryEverything({"", "[", "]", "[1]"});
}

TEST(TextBookMalformed, RandomBytes)
{
    // A fixed seed, so that a failing round comes up again on the next run.
    std::mt19937 engine(20261222);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 30; ++round) {
        std::string bytes(2000, '\0');
        for (char& c : bytes) {
            // Markers, brackets and line ends often enough to reach every branch.
            const int pick = byte(engine);
            // About one byte in thirteen (20 of 256) comes from the first 20 characters of the
            // string: pick 0 gives "[", 3 a line feed, 19 the "z". Otherwise a second draw gives
            // any byte value.
            c = pick < 20 ? "[]\r\n1234567fine]inizio]"[pick] : static_cast<char>(byte(engine));
        }
        QueryEverything(ParseTextBook(bytes));
    }
}
