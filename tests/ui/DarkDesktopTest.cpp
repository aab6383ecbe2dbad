// The program's windows keep their own colours under whatever palette the desktop theme gives.
#include "app/QelWindows.h"
#include "journal/Qel_code.h"
#include "platform/Form.h"

#include "DarkPalette.h"
#include "UiTestSupport.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A dark desktop theme (GTK's Adwaita-dark, qt6ct's dark schemes) gives the application a dark
// palette: the program's windows look exactly as they do under the style's own colours.
TEST(DarkDesktop, EveryWindowLooksTheSameUnderADarkPalette)
{
    const auto shots = [] {
        ProgramWindows program;
        program.folder.PutBook(kShippedBook);
        program.StartProgram();
        const QelWindows& w = program.w;
        std::vector<std::pair<QString, QImage>> images;
        for (Form* window : program.Windows()) {
            window->EnsureBuilt();
            // The code prompt as "Salva" opens it for a new code.
            if (window == w.frmCode) {
                w.frmCode->lblIns->setText(QStringLiteral("Nuovo:"));
                w.frmCode->lblIns->adjustSize();
            }
            window->ensurePolished();
            // Drawn as it is shown, with no caret that blinks in between.
            window->setAttribute(Qt::WA_DontShowOnScreen);
            window->show();
            if (QWidget* focus = window->focusWidget())
                focus->clearFocus();
            images.emplace_back(window->objectName(),
                                window->grab().toImage().convertToFormat(QImage::Format_RGB32));
            window->hide();
        }
        program.EndProgram();
        return images;
    };
    const auto plain = shots();
    std::vector<std::pair<QString, QImage>> dark;
    {
        DarkPalette theme;
        dark = shots();
    }
    ASSERT_EQ(plain.size(), dark.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(plain[i].first.toStdString());
        const QImage& a = plain[i].second;
        const QImage& b = dark[i].second;
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                    first = {x, y};
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
    }
}
