// The shipped text book, checked section by section against the traditional facts of the 64
// signs, and measured against the memo and the printed page that show it.
#include "core/oracle/TextBook.h"
#include "platform/Font.h"
#include "platform/Text.h"
#include "reading/ReadingView.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

// The eight elementary signs with their lines, the bottom line as the lowest bit.
struct Trigram {
    // The name as the book writes it at the start of the upper and lower sign lines, where a comma
    // follows it.
    const char* name;
    // From 0 to 7, a set bit for a whole line: 0b001 has only its bottom line whole.
    int bits;
};
constexpr Trigram kQian{"il Creativo", 0b111};
constexpr Trigram kKun{"il Ricettivo", 0b000};
constexpr Trigram kZhen{"l'Eccitante", 0b001};
constexpr Trigram kKan{"l'Abissale", 0b010};
constexpr Trigram kGen{"l'Arresto", 0b100};
constexpr Trigram kXun{"il Mite", 0b110};
constexpr Trigram kLi{"il Risaltante", 0b101};
constexpr Trigram kDui{"il Sereno", 0b011};
// Each entry stands at the index equal to its own bits, so kByBits[6] is kXun, 0b110. The check of
// the intrinsic signs looks names up this way, and a changed order would give it wrong ones.
constexpr Trigram kByBits[8] = {kKun, kZhen, kKan, kDui, kGen, kLi, kXun, kQian};

// The signs in their traditional order, as pairs of upper and lower elementary sign.
struct Pair {
    // The table fills these by position, upper first. Swapping the two gives a different sign
    // unless they are equal.
    Trigram upper, lower;
};
constexpr Pair kSequence[64] = {
    {kQian, kQian}, {kKun, kKun},  {kKan, kZhen},  {kGen, kKan},   {kKan, kQian}, {kQian, kKan},
    {kKun, kKan},   {kKan, kKun},  {kXun, kQian},  {kQian, kDui},  {kKun, kQian}, {kQian, kKun},
    {kQian, kLi},   {kLi, kQian},  {kKun, kGen},   {kZhen, kKun},  {kDui, kZhen}, {kGen, kXun},
    {kKun, kDui},   {kXun, kKun},  {kLi, kZhen},   {kGen, kLi},    {kGen, kKun},  {kKun, kZhen},
    {kQian, kZhen}, {kGen, kQian}, {kGen, kZhen},  {kDui, kXun},   {kKan, kKan},  {kLi, kLi},
    {kDui, kGen},   {kZhen, kXun}, {kQian, kGen},  {kZhen, kQian}, {kLi, kKun},   {kKun, kLi},
    {kXun, kLi},    {kLi, kDui},   {kKan, kGen},   {kZhen, kKan},  {kGen, kDui},  {kXun, kZhen},
    {kDui, kQian},  {kQian, kXun}, {kDui, kKun},   {kKun, kXun},   {kDui, kKan},  {kKan, kXun},
    {kDui, kLi},    {kLi, kXun},   {kZhen, kZhen}, {kGen, kGen},   {kXun, kGen},  {kZhen, kDui},
    {kZhen, kLi},   {kLi, kGen},   {kXun, kXun},   {kDui, kDui},   {kXun, kKan},  {kKan, kDui},
    {kXun, kDui},   {kZhen, kGen}, {kKan, kLi},    {kLi, kKan},
};

// The lower sign fills bits 0 to 2 and the upper one bits 3 to 5. For kKan over kZhen that is 1 |
// (2 << 3) = 17, the sign whose section is marked "[18]".
HexagramIndex IndexOf(const Pair& p)
{
    return static_cast<HexagramIndex>(p.lower.bits | (p.upper.bits << 3));
}

std::string Raw()
{
    // Binary mode keeps the bytes as they are on disk, which the line end checks need. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(QEL_BOOK, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const TextBook& Book()
{
    // Parsed on the first call and shared by all the tests in this program, so it is handed out as
    // const.
    static const TextBook book = ParseTextBook(Raw());
    return book;
}

// Lines of the book from index `from` up to (not including) the next line holding a "[".
std::vector<ShortString> TextFrom(std::size_t from)
{
    std::vector<ShortString> text;
    // A start past the end gives no lines. The length is not limited to a block's ten entries, so
    // a text too long for the queries can still be noticed.
    for (std::size_t i = from; i < Book().size() && Book()[i].find('[') == std::string::npos; ++i)
        text.push_back(Book()[i]);
    return text;
}

TextBlock BlockOf(const std::vector<ShortString>& lines)
{
    TextBlock block;
    // Lines past the block's tenth are dropped, and entries without a line stay empty.
    for (std::size_t i = 0; i < lines.size() && i < block.size(); ++i)
        block[i] = lines[i];
    return block;
}

std::string Where(int sequence, const char* what)
{
    return "sign " + std::to_string(sequence) + ", " + what;
}

} // namespace

TEST(ShippedBook, SequenceTableAgreesWithTheKnownSections)
{
    // Adding 1 turns the index into the number in the section marker.
    EXPECT_EQ(IndexOf(kSequence[0]) + 1, 64);
    EXPECT_EQ(IndexOf(kSequence[1]) + 1, 1);
    EXPECT_EQ(IndexOf(kSequence[2]) + 1, 18);
    EXPECT_EQ(IndexOf(kSequence[3]) + 1, 35);
    std::set<int> seen;
    for (const Pair& p : kSequence)
        seen.insert(IndexOf(p));
    // Indexes run from 0 to 63, so 64 different ones mean that each sign occurs exactly once.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(ShippedBook, BytesAreWindows1252WithCrLf)
{
    const std::string raw = Raw();
    ASSERT_FALSE(raw.empty()) << "book/QEL.TXT is missing";
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c == '\n')
            ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << "lone LF at byte " << i;
        else if (c == '\r')
            ASSERT_TRUE(i + 1 < raw.size() && raw[i + 1] == '\n') << "lone CR at byte " << i;
        else
            ASSERT_TRUE(c >= 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 &&
                        c != 0x9D)
                << "byte " << int(c) << " at " << i;
    }
    EXPECT_TRUE(raw.ends_with("\r\n"));
    // The book's measure is 60 characters a line, the title line's too.
    for (const ShortString& line : Book()) {
        EXPECT_LE(line.size(), 60u) << line;
        EXPECT_FALSE(line.empty()) << "no empty lines";
    }
}

TEST(ShippedBook, EverySectionIsWellFormed)
{
    const TextBook& book = Book();
    const QRegularExpression nameForm(QStringLiteral("^(\\d+)\\. \\S.* \\([A-Z][a-zü]+( [A-Z][a-zü]+)?\\)$"));
    std::set<std::string> texts;

    for (int sequence = 1; sequence <= 64; ++sequence) {
        const Pair pair = kSequence[sequence - 1];
        const HexagramIndex index = IndexOf(pair);
        const ShortString marker = SectionMarker(index);
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < book.size(); ++i)
            if (book[i] == marker)
                at.push_back(i);
        ASSERT_EQ(at.size(), 1u) << Where(sequence, "marker ") << marker;
        const std::size_t m = at[0];
        ASSERT_LT(m + 6, book.size());

        const QString name = ToQString(book[m + 1]);
        const auto match = nameForm.match(name);
        ASSERT_TRUE(match.hasMatch()) << Where(sequence, "name ") << book[m + 1];
        EXPECT_EQ(match.captured(1).toInt(), sequence) << book[m + 1];
        EXPECT_TRUE(book[m + 2].starts_with(std::string(pair.upper.name) + ", ")) << Where(sequence, "upper");
        EXPECT_TRUE(book[m + 3].starts_with(std::string(pair.lower.name) + ", ")) << Where(sequence, "lower");
        const std::string nuclear =
            std::string(kByBits[(index >> 2) & 7].name) + " e " + kByBits[(index >> 1) & 7].name;
        EXPECT_EQ(book[m + 4], nuclear) << Where(sequence, "intrinsic signs");
        EXPECT_EQ(book[m + 5], "Sentenza");
        for (std::size_t i = m + 1; i <= m + 5; ++i)
            EXPECT_EQ(book[i].find_first_of("[]"), std::string::npos) << Where(sequence, "header lines");

        // Sentenza, Immagine and the six line texts, each under its own header.
        const auto sentence = TextFrom(m + 6);
        std::size_t next = m + 6 + sentence.size();
        ASSERT_LT(next, book.size());
        EXPECT_EQ(book[next], "[Immagine]") << Where(sequence, "after the Sentenza");
        const auto image = TextFrom(next + 1);
        next += 1 + image.size();
        std::vector<std::vector<ShortString>> all{sentence, image};
        for (int p = 0; p < kLineCount; ++p) {
            const bool whole = (index >> p) & 1;
            ASSERT_LT(next, book.size());
            EXPECT_EQ(book[next], LineTextHeader(whole ? "Fiori" : "Cuori", p)) << Where(sequence, "header");
            all.push_back(TextFrom(next + 1));
            next += 1 + all.back().size();
        }
        EXPECT_TRUE(next == book.size() || book[next].front() == '[') << Where(sequence, "end of section");

        for (const auto& text : all) {
            EXPECT_GE(text.size(), 1u) << Where(sequence, "a text is empty");
            EXPECT_LE(text.size(), 10u) << Where(sequence, "a text is too long");
            std::string joined;
            for (const auto& line : text)
                joined += line + "\n";
            EXPECT_TRUE(texts.insert(joined).second) << Where(sequence, "text repeated: ") << joined;
        }

        // The queries find exactly these texts.
        TextBlock block;
        ReadSentence(book, index, block);
        EXPECT_EQ(ShownLines(block), sentence) << Where(sequence, "ReadSentence");
        ReadImage(book, index, block);
        EXPECT_EQ(ShownLines(block), image) << Where(sequence, "ReadImage");
        for (int p = 0; p < kLineCount; ++p) {
            const bool whole = (index >> p) & 1;
            ShortString key = PositionKey(p);
            ReadLineText(book, index, key, block);
            EXPECT_EQ(key, whole ? "Fiori" : "Cuori") << Where(sequence, "ReadLineText key");
            EXPECT_EQ(ShownLines(block), all[2 + p]) << Where(sequence, "ReadLineText");
            EXPECT_TRUE(FindMovingLineText(book, index, LineTextHeader(whole ? "Fiori" : "Cuori", p), block));
            EXPECT_EQ(ShownLines(block), all[2 + p]) << Where(sequence, "FindMovingLineText");
            EXPECT_FALSE(FindMovingLineText(book, index, LineTextHeader(whole ? "Cuori" : "Fiori", p), block))
                << Where(sequence, "the other suit's header must not be found");
        }
    }
}

TEST(ShippedBook, EveryTextFitsTheMemo)
{
    InstallFontSubstitutions();
    QPlainTextEdit memo;
    ConfigureTextMemo(memo);
    memo.resize(365, 133);
    memo.show();

    const TextBook& book = Book();
    double tallest = 0;
    for (std::size_t i = 0; i < book.size(); ++i) {
        // A text starts under every line that holds a "[" (a marker's texts start at m + 6).
        if (book[i].find('[') == std::string::npos)
            continue;
        const bool marker =
            book[i].find(']') == book[i].size() - 1 && std::isdigit(static_cast<unsigned char>(book[i][1]));
        const auto text = TextFrom(marker ? i + 6 : i + 1);
        ShowTextBlock(BlockOf(text), memo);
        auto* layout = memo.document()->documentLayout();
        double height = 2 * memo.document()->documentMargin();
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
            height += layout->blockBoundingRect(b).height();
        tallest = std::max(tallest, height);
        EXPECT_LE(height, memo.viewport()->height()) << "text under line " << i + 1 << ": " << book[i];
    }
    RecordProperty("tallest_text_px", static_cast<int>(tallest));
}

TEST(ShippedBook, EveryLineFitsThePrintedWidth)
{
    InstallFontSubstitutions();
    // The printout draws each line from 50 mm to the right edge at 10 points: on A4 with the
    // usual printer margins that leaves at least 145 mm.
    constexpr double kWidthMm = 145.0;
    QImage page(10, 10, QImage::Format_RGB32);
    page.setDotsPerMeterX(47244); // 1200 dpi, so that hinting does not round the widths
    page.setDotsPerMeterY(47244);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(10);
    const QFontMetricsF metrics(font, &page);
    for (const ShortString& line : Book()) {
        const double mm = metrics.horizontalAdvance(ToQString(line)) * 25.4 / 1200.0;
        EXPECT_LE(mm, kWidthMm) << line;
    }
}

TEST(ShippedBook, RetiredWordingsStayOut)
{
    // "Nothing is favourable" reads "Nulla è propizio" everywhere: "Nulla che sia propizio" is one
    // "non" away from the opposite formula, "Nulla che non sia propizio". The small man is
    // "il meschino" throughout, "uomo comune" only the ordinary person.
    const char* const retired[] = {
        "nulla che sia propizio",
        "nulla giova",
        "niente giova",
        "uomo volgare",
        "uomini volgari",
        // "Favourable" is "propizio", never "giova".
        "giova la costanza",
        "giova la perseveranza",
        "giova nominare",
        "giova usare",
        "giova mettere",
        "giova impedire",
        "giova fare",
        "giova catturar",
        "giova ricorrere",
        // "Brings" is "porta": "porta fortuna", "porta onore".
        "reca fortuna",
        "reca sublime fortuna",
        "reca onore",
        "reca stima",
        // Success in small things is "riuscita nel piccolo"; in small things, "nelle piccole cose".
        "riuscita nelle cose piccole",
        "nelle cose piccole",
        "in piccole cose",
        // One wording each for perseverance in difficulty and for sublime, lasting perseverance.
        "perseverare nella difficoltà",
        "consapevoli della difficoltà",
        "restare nella perseveranza",
        "durata e costanza",
        "costanza sublime",
        "la perseveranza è in pericolo",
        // Slips mended once.
        "ogni cosa torna a vantaggio",
        "calamità d'ogni sorta",
        "non v'è colpa",
        "piano, piano",
        "porta a termine il parto",
        "si reca al suo tempio",
    };
    for (const ShortString& line : Book()) {
        const QString text = ToQString(line);
        for (const char* phrase : retired)
            EXPECT_FALSE(text.contains(QString::fromUtf8(phrase), Qt::CaseInsensitive))
                << phrase << " in: " << line;
    }
}

TEST(ShippedBook, RevisedWordingsStandInTheirSigns)
{
    // A text found by the sign's own number, not by its section marker: line 0 is the Sentenza,
    // 1 to 6 the line texts from the bottom. The text's lines are joined, so a phrase may wrap.
    struct Case {
        int sequence, line;
        const char* phrase;
    };
    const Case cases[] = {
        {2, 0, "Propizio è trovare amici a sud-ovest, perderli a nord-est."},
        {9, 2, "Vedendo che i propri affini si ritirano, non ci si ostina da soli ad avanzare."},
        {12, 5, "Ma egli pensa: «E se andasse perduto? E se andasse perduto?» Così lega"},
        {21, 4, "Propizio è perseverare nelle difficoltà."},
        {26, 3, "Propizio è perseverare nelle difficoltà."},
        {36, 0, "Propizio è perseverare nelle difficoltà."},
        {27, 5, "Restare perseveranti porta fortuna."},
        {49, 6, "Avanzare porta sciagura. Restare perseveranti porta fortuna."},
        {35, 5, "Andare avanti porta fortuna. Nulla che non sia propizio."},
        {47, 6, "e dice tra sé: «Muoversi porta pentimento»."},
        {63, 0, "Dopo il compimento. Riuscita nel piccolo."},
        {63, 2, "Non la si insegua: al settimo giorno la si ritrova."},
    };
    for (const Case& c : cases) {
        const HexagramIndex index = IndexOf(kSequence[c.sequence - 1]);
        TextBlock block;
        if (c.line == 0) {
            ReadSentence(Book(), index, block);
        } else {
            ShortString key = PositionKey(c.line - 1);
            ReadLineText(Book(), index, key, block);
        }
        QStringList lines;
        for (const ShortString& line : ShownLines(block))
            lines << ToQString(line);
        EXPECT_TRUE(lines.join(u' ').contains(QString::fromUtf8(c.phrase)))
            << "sign " << c.sequence << ", line " << c.line << ": " << c.phrase;
    }
}
