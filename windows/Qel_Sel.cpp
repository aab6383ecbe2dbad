/*
 * Builds a window of eight tabbed reference pages, one for each three-line sign, and draws each
 * sign's figure in code. The page texts come from one constant table and the figures from a table
 * of bit patterns; both are read with the same page index, so their orders must agree.
 * BuildContents turns the tables into labels, a read-only memo and an empty image for each page,
 * and must have run before the window is shown. Showing the window then fills the images through
 * DrawFigures and TrigramPicture, at the pixel ratio held in m_figuresRatio. FigureDescription
 * puts the same bits into words, so picture and spoken name cannot drift apart.
 */
#include "windows/Qel_Sel.h"

#include "controls/DialogLook.h"
#include "controls/ShadeBtn.h"
#include "controls/TabPanel.h"
#include "core/Edition.h"
#include "platform/Accessible.h"
#include "platform/Image.h"
#include "platform/KeyFocus.h"
#include "platform/Notebook.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringList>

namespace {

// The text of one page. The entries are filled by position and most fields are plain strings, so
// two swapped strings would compile and simply show on the wrong rows. The row heights are page
// coordinates, 15 apart.
struct SignPage {
    const char* tab;
    const char* title;
    const char* sentenza; // row at y 21
    const char* immagine; // row at y 36
    const char* animal;   // row at y 51
    const char* body;     // row at y 66
    // False for the texts of seven lines, true for those of thirteen or fourteen. A text that
    // grows past the memo's height needs this set, or no bar shows that there is more to read.
    bool longText;        // its memo scrolls
    const char* text;
};

// UTF-8 text, in tab order; moving an entry means moving its bits in kTrigramLines too. An entry
// too many does not compile, but one too few does: the last page would then hold null strings.
constexpr std::array<SignPage, TfrmSEl::kPageCount> kPages{{
    {"il Creativo", "è forte, è il cielo, il padre", "estate, sud", "autunno-inverno, nord-ovest",
     "opera nel cavallo", "opera nel capo", false,
     "Posto nella famiglia: il padre, il capo della casa.\n"
     "Natura: la forza instancabile, il moto che non si ferma mai.\n"
     "Stagione e direzione: il tardo autunno e l'inizio dell'inverno, il nord-ovest.\n"
     "Animale: il cavallo, buono, vecchio, magro o selvaggio.\n"
     "Parte del corpo: il capo, che guida tutto il corpo.\n"
     "Immagini: il cielo, il cerchio, il principe, la giada e il metallo.\n"
     "E ancora: il freddo, il ghiaccio, il rosso intenso, i frutti degli alberi."},
    {"il Ricettivo", "è devoto, è la terra, la madre", "inverno, nord", "estate-autunno, sud-ovest",
     "opera nella vacca", "opera nella cavità addominale", false,
     "Posto nella famiglia: la madre, che accoglie e nutre.\n"
     "Natura: la dedizione, la docilità che porta a compimento ciò che il cielo inizia.\n"
     "Stagione e direzione: la tarda estate e l'inizio dell'autunno, il sud-ovest.\n"
     "Animale: la vacca con il suo vitello.\n"
     "Parte del corpo: il ventre, la cavità addominale.\n"
     "Immagini: la terra, la stoffa, il paiolo, la parsimonia, la pianura.\n"
     "E ancora: il grande carro, la forma, la moltitudine, il manico; fra i suoli, il nero."},
    {"l'Eccitante", "è moto, è il tuono, il figlio primogenito", "inverno-primavera, nord-est",
     "primavera, est", "opera nel drago", "opera nel piede", true,
     "Posto nella famiglia: il figlio primogenito.\n"
     "Natura: il moto, il risveglio, la scossa che fa uscire ogni cosa.\n"
     "Stagione e direzione: la primavera, l'est, dove tutto comincia.\n"
     "Animale: il drago, che si leva dalle profondità.\n"
     "Parte del corpo: il piede, che si mette in cammino.\n"
     "Immagini: il tuono, il giallo scuro, il dispiegarsi.\n"
     "La grande strada, la decisione e la veemenza.\n"
     "Il bambù giovane e verde, il giunco e la canna.\n"
     "Fra i cavalli: quelli che nitriscono bene,\n"
     "quelli dalle zampe posteriori bianche, quelli che galoppano,\n"
     "quelli con una stella bianca sulla fronte.\n"
     "Fra le piante utili: i legumi.\n"
     "In ultimo: ciò che è forte e rigoglioso."},
    {"l'Abissale", "è pericoloso, è l'acqua o le nubi, il figlio mediano", "autunno, ovest", "inverno, nord",
     "opera nel maiale", "opera nell'orecchio", true,
     "Posto nella famiglia: il figlio mediano.\n"
     "Natura: il pericolo, ciò che sprofonda e scorre senza fermarsi.\n"
     "Stagione e direzione: il pieno inverno, il nord.\n"
     "Animale: il maiale.\n"
     "Parte del corpo: l'orecchio, che ascolta nel buio.\n"
     "Immagini: l'acqua, i fossi e i canali, l'agguato nascosto.\n"
     "Ciò che si piega e si raddrizza: l'arco e la ruota.\n"
     "Fra gli uomini: i malinconici, i malati di cuore, chi soffre d'orecchi.\n"
     "È il segno del sangue, il rosso.\n"
     "Fra i cavalli: quelli dal bel dorso, dal coraggio selvaggio,\n"
     "dalla testa china, dagli zoccoli sottili, quelli che inciampano.\n"
     "Fra i carri: quelli pieni di difetti.\n"
     "La penetrazione, la luna, i ladri.\n"
     "Fra gli alberi: quelli dal cuore del legno duro e compatto."},
    {"l'Arresto", "è fermarsi, è il monte, il figlio minore", "autunno-inverno, nord-ovest",
     "inverno-primavera, nord-est", "opera nel cane", "opera nella mano", false,
     "Posto nella famiglia: il figlio minore.\n"
     "Natura: la quiete, il fermarsi al momento giusto.\n"
     "Stagione e direzione: la fine dell'inverno e l'inizio della primavera, il nord-est.\n"
     "Animale: il cane, che fa la guardia; e anche il topo.\n"
     "Parte del corpo: la mano, che trattiene; e anche le dita.\n"
     "Immagini: il monte, il sentiero di traverso, le piccole pietre.\n"
     "E ancora: le porte, i frutti e i semi, i guardiani; gli alberi duri e nodosi."},
    {"il Mite", "è penetrazione, è il vento o il legno, la figlia maggiore", "estate-autunno, sud-ovest",
     "primavera-estate, sud-est", "opera nel gallo", "opera nelle cosce", true,
     "Posto nella famiglia: la figlia maggiore.\n"
     "Natura: la penetrazione dolce e continua, che arriva ovunque.\n"
     "Stagione e direzione: la fine della primavera e l'inizio dell'estate, il sud-est.\n"
     "Animale: il gallo.\n"
     "Parte del corpo: le cosce.\n"
     "Immagini: il vento e il legno, che entrano in ogni cosa.\n"
     "Il filo a piombo, il lavoro, il bianco.\n"
     "Ciò che è lungo e ciò che è alto.\n"
     "L'avanzare e il ritrarsi, l'indecisione, l'odore.\n"
     "Fra gli uomini: quelli dai capelli grigi, dalla fronte ampia,\n"
     "dal molto bianco negli occhi;\n"
     "quelli vicini al guadagno, che al mercato ottengono il triplo.\n"
     "In ultimo: il segno della veemenza."},
    {"il Risaltante", "è lucente o condizionato, è il sole o il fulmine, il fuoco, la figlia mediana",
     "primavera, est", "estate, sud", "opera nel fagiano", "opera nell'occhio", true,
     "Posto nella famiglia: la figlia mediana.\n"
     "Natura: la luce che si appoggia, chiara per ciò a cui aderisce.\n"
     "Stagione e direzione: l'estate, il sud, dove le cose si vedono l'una l'altra.\n"
     "Animale: il fagiano, dalle belle piume.\n"
     "Parte del corpo: l'occhio.\n"
     "Immagini: il fuoco, il sole, il fulmine.\n"
     "La corazza e l'elmo, le lance e le armi.\n"
     "Fra gli uomini: quelli dal grande ventre.\n"
     "È il segno dell'aridità.\n"
     "La tartaruga, il granchio, la lumaca, la conchiglia,\n"
     "la testuggine dal becco di falco:\n"
     "tutto ciò che è duro fuori e molle dentro.\n"
     "Fra gli alberi: quelli secchi nella parte alta del tronco."},
    {"il Sereno", "è letizia, è il lago, la figlia minore", "primavera-estate, sud-est", "autunno, ovest",
     "opera nella pecora", "opera nella bocca", false,
     "Posto nella famiglia: la figlia minore.\n"
     "Natura: la letizia, la gioia serena che si comunica agli altri.\n"
     "Stagione e direzione: il pieno autunno, l'ovest.\n"
     "Animale: la pecora.\n"
     "Parte del corpo: la bocca e la lingua.\n"
     "Immagini: il lago, la maga, il rompere e lo spezzare.\n"
     "E ancora: il cadere e lo scoppiare; il suolo duro e salato; la concubina."},
}};

// The legend's four labels, level with the attribute rows of every page.
constexpr std::array<std::pair<const char*, const char*>, 4> kLegend{{
    {"Label10", "sentenza (statico)"},
    {"Label20", "immagine (dinamico)"},
    {"Label89", "animale simbolico"},
    {"Label88", "parte del corpo"},
}};

// Makes a label whose parent owns it, so the caller need not keep the pointer. The size is fitted
// to the text at once, after the format is set, because no layout does it later.
QLabel* Label(QWidget* parent, int number, int left, int top, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    // Without this QLabel guesses the format from the text, and anything resembling markup would
    // be rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Makes the page's read-only text, owned by the page. Lines break only where the text has a
// newline.
QPlainTextEdit* SignMemo(QWidget* page, int number, const SignPage& sign)
{
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("Memo%1").arg(number));
    memo->setGeometry(8, 90, 473, 121);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    // With wrapping off and no horizontal bar, a line wider than the memo is cut at the right edge
    // with nothing to show it, so long sentences in kPages are split by hand.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(sign.longText ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QPalette p = memo->palette();
    // The edit paints its ground with Base and its letters with Text; both are set so that the
    // pair stays legible together.
    p.setColor(QPalette::Base, ToQColor(clWindow));
    p.setColor(QPalette::Text, ToQColor(clWindowText));
    memo->setPalette(p);
    memo->setPlainText(QString::fromUtf8(sign.text));
    return memo;
}

} // namespace

// Bottom line first: the Creative three firm lines, the Receptive three broken ones, the
// Arousing firm below, the Abysmal firm in the middle, Keeping Still firm on top, the Gentle
// broken below, the Clinging broken in the middle, the Joyous broken on top.
const std::array<unsigned, TfrmSEl::kPageCount> TfrmSEl::kTrigramLines{0b111, 0b000, 0b001, 0b010,
                                                                       0b100, 0b110, 0b101, 0b011};

// Tests bits 0 to 2 in turn and ignores higher ones. For 0b110 bit 0 is clear and the other two
// are set, which gives "spezzata, intera, intera".
QString FigureDescription(unsigned lines)
{
    // As the figure is read: from the bottom line up.
    QStringList words;
    for (int i = 0; i < 3; ++i)
        words << ((lines & (1U << i)) ? QStringLiteral("intera") : QStringLiteral("spezzata"));
    return QStringLiteral("Figura di tre linee, dal basso: ") + words.join(QStringLiteral(", "));
}

// Paints in device pixels on an image and only then marks the result with its ratio. At ratio 2
// the image is 160 by 92 pixels and still takes up 80 by 46 logical ones. A ratio of zero or less
// gives a null pixmap.
QPixmap TrigramPicture(unsigned lines, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        return {};
    // Every edge falls on a whole device pixel, so that the bars stay sharp at any ratio.
    const auto device = [devicePixelRatio](int logical) { return qRound(logical * devicePixelRatio); };
    QImage image(device(kTrigramWidth), device(kTrigramHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    constexpr int kBar = 10;
    constexpr int kGap = 8;
    constexpr int kBreak = 12; // the opening in the middle of a broken line
    // (80 - 12) / 2 = 34, so the halves of a broken line cover 0 to 34 and 46 to 80.
    const int halfWidth = (kTrigramWidth - kBreak) / 2;
    const QColor ink = ToQColor(clNavy);
    const QColor edge = ToQColor(RGB(0, 0, 72));
    QPainter p(&image);
    const auto bar = [&](int left, int top, int width) {
        // The edges are rounded, not the sizes, so the outermost bars end exactly at the image's
        // border. The price is bars that may differ by a pixel: at 1.25 the bottom bar runs from
        // 45 to 58 and the middle one from 23 to 35, 13 and 12 pixels high. The 1 is taken off
        // because a QRect made from two points includes its second corner.
        const QRect outer(QPoint(device(left), device(top)),
                          QPoint(device(left + width) - 1, device(top + kBar) - 1));
        p.fillRect(outer, edge);
        // The rim is one device pixel wide at every ratio, since this inset is not scaled.
        p.fillRect(outer.adjusted(1, 1, -1, -1), ink);
    };
    for (int i = 0; i < 3; ++i) {
        // Counts upwards from the bottom: the tops are 36, 18 and 0 for bits 0, 1 and 2. Three
        // bars and two gaps make 3 * 10 + 2 * 8 = 46, the whole height, so a change to kBar or
        // kGap needs a matching kTrigramHeight.
        const int top = kTrigramHeight - kBar - i * (kBar + kGap);
        if (lines & (1U << i)) {
            bar(0, top, kTrigramWidth);
        } else {
            bar(0, top, halfWidth);
            bar(kTrigramWidth - halfWidth, top, halfWidth);
        }
    }
    // The painter would otherwise stay active on the image until the function returns, past the
    // conversion below.
    p.end();
    QPixmap picture = QPixmap::fromImage(image);
    // Set after the drawing: a ratio set on the image beforehand would make the painter scale
    // coordinates that are already in device pixels.
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

// Sets only the name, size and caption here; the control pointers stay null until BuildContents
// has run.
TfrmSEl::TfrmSEl()
{
    setObjectName(QStringLiteral("frmSEl"));
    SetClientSize(505, 290);
    FormCreate();
}

// The order matters: the pages are filled while the tab panel is loading, the notebook is then
// handed over, and the first tab is chosen before loading ends. The widgets belong to their Qt
// parents, so the members are plain pointers that must not be deleted.
void TfrmSEl::BuildContents()
{
    tpSel = new TTabPanel(this);
    tpSel->setObjectName(QStringLiteral("tpSel"));
    tpSel->setGeometry(4, 3, 493, 244);
    tpSel->SetTabHeight(20);
    tpSel->SetTabStop(true);
    // Setting up the pages chooses tabs without asking anyone.
    tpSel->SetLoading(true);

    nbSel = new TNotebook(tpSel);
    nbSel->setObjectName(QStringLiteral("nbSel"));
    nbSel->SetAlignClient(true);
    for (int i = 0; i < kPageCount; ++i) {
        const SignPage& sign = kPages[i];
        QWidget* page = nbSel->AddPage(QString::fromUtf8(sign.tab));
        // Ten numbers are set aside for each page and five used: page 0 has Label1 to Label5, page
        // 7 Label71 to Label75. The legend's names, ending in 0, 8 and 9, therefore never clash
        // with them.
        const int first = i * 10 + 1;
        QLabel* title = Label(page, first, i == 0 ? 8 : 4, 3, sign.title);
        // Later titles get a fixed width and keep the height that Label fitted to the text.
        if (i > 0)
            title->resize(433, title->height());
        const int column = i == 2 ? 240 : 244;
        Label(page, first + 1, column, 21, sign.sentenza);
        Label(page, first + 2, column, 36, sign.immagine);
        // The body label takes the lower number although it stands below the animal one; the
        // numbers do not follow the rows.
        Label(page, first + 3, column, 66, sign.body);
        Label(page, first + 4, column, 51, sign.animal);
        Memo[i] = SignMemo(page, i + 1, sign);

        // The sign's own figure, in the room left of the legend.
        auto* figure = new TImage(page);
        figure->setObjectName(QStringLiteral("imgSegno_%1").arg(i + 1));
        figure->resize(kTrigramWidth, kTrigramHeight);
        // The figure ends at 19 + 80 = 99 across and 31 + 46 = 77 down, clear of the values'
        // column and of the memo that starts at 90.
        figure->move(19, 31);
        SetAccessibleRole(figure, QAccessible::Graphic);
        // Named from the same bits that DrawFigures paints. The picture itself is still empty
        // here.
        figure->setAccessibleName(FigureDescription(kTrigramLines.at(static_cast<std::size_t>(i))));
        imgSegno[i] = figure;
    }
    tpSel->SetNotebook(nbSel);
    tpSel->SetTabIndex(0);
    tpSel->SetLoading(false);
    for (std::size_t i = 0; i < Memo.size(); ++i) {
        // The memo has no label of its own, so it is announced by its tab's text: Memo1 as "il
        // Creativo".
        Memo[i]->setAccessibleName(QString::fromUtf8(kPages[i].tab));
        MakeReadableByKeys(*Memo[i]);
    }

    // Above the notebook, so that it stays in place whatever page is shown.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(120, 42, 113, 67);
    Panel1->setFrameShape(QFrame::NoFrame);
    // A plain child widget does not fill its ground by itself; the Window colour set below shows
    // only because of this.
    Panel1->setAutoFillBackground(true);
    QPalette legend = Panel1->palette();
    legend.setColor(QPalette::Window, ToQColor(clWindow));
    Panel1->setPalette(legend);
    for (int row = 0; row < static_cast<int>(kLegend.size()); ++row) {
        auto* label = new QLabel(QString::fromUtf8(kLegend[row].second), Panel1);
        label->setObjectName(QLatin1String(kLegend[row].first));
        label->setTextFormat(Qt::PlainText);
        // Steps by 15 as the pages' rows do (21, 36, 51, 66), so each caption stays level with its
        // value. Change both together.
        label->move(4, 3 + 15 * row);
        label->adjustSize();
    }

    hbOk = DialogButton(this, "hbOk", {200, 257, 88, 27}, TBitBtnKind::bkOK, QStringLiteral("OK"));
    hbOk->SetBorderHi(clQelGrey);
    hbOk->SetBorderLo(clBlack);
    hbOk->SetMargin(8);
    // Esc closes it as it closes the guide and the information window.
    hbOk->SetCancel(true);
}

void TfrmSEl::FormCreate()
{
    SetCaption(QString::fromStdString(QelCaption("Segni Elementari")));
}

// The figures are set before the base class handles the event.
void TfrmSEl::showEvent(QShowEvent* event)
{
    DrawFigures();
    Form::showEvent(event);
}

// Relies on BuildContents having filled imgSegno, as the pointers are not checked. The ratio is
// read from m_figuresRatio after PicturesDue has been asked; the member starts at 0, a value for
// which TrigramPicture gives only a null pixmap.
void TfrmSEl::DrawFigures()
{
    if (!PicturesDue(m_figuresRatio))
        return;
    for (int i = 0; i < kPageCount; ++i)
        imgSegno[i]->SetPicture(TrigramPicture(kTrigramLines[i], m_figuresRatio));
}
