// Every text of every window drawn whole: each caption, label, button, check
// box, list entry, tab and box text is measured in the font it is drawn in
// and compared with the room its widget gives it, and the texts of one window
// must not run into each other. The same test runs once more with
// QT_SCALE_FACTOR=2 (see tests/CMakeLists.txt), where the fonts are hinted
// at twice the size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/DeferredChanges.h"
#include "app/gui/FormTestSupport.h"
#include "app/gui/MainForm.h"
#include "app/gui/ProgressPanelForm.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Progress.h"
#include "common/SharedState.h"
#include "trace/gui/BigDForm.h"
#include "trace/gui/TraceDialogs.h"

namespace orva {
namespace {

using test::ModalAnswers;
using test::TestMainForm;

// One drawn text: where it lands in its window and which widget draws it.
struct DrawnText {
    QRect rect;
    QString text;
    const QWidget* widget;
};

QString describe(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// Measures the texts of one window. A text that needs more room than its
// widget gives it, or that comes closer to another text of the window than
// one blank, is a fault.
class TextAudit {
public:
    void Window(QWidget* top, const QString& title) {
        window_ = title;
        drawn_.clear();
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(top) || covered(top, w)) continue;
            if (auto* l = qobject_cast<QLabel*>(w))
                label(top, l);
            else if (auto* b = qobject_cast<QPushButton*>(w))
                pushButton(top, b);
            else if (auto* c = qobject_cast<QCheckBox*>(w))
                indicatorButton(top, c, QStyle::SE_CheckBoxContents);
            else if (auto* r = qobject_cast<QRadioButton*>(w))
                indicatorButton(top, r, QStyle::SE_RadioButtonContents);
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                groupBox(top, g);
            else if (auto* cb = qobject_cast<QComboBox*>(w))
                comboBox(cb);
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                lineEdit(top, e);
            else if (auto* t = qobject_cast<QTabBar*>(w))
                tabBar(t);
            else if (auto* m = qobject_cast<QMenuBar*>(w))
                menuBar(m);
        }
        spacing();
    }
    std::vector<std::string> faults;

private:
    // Under an opaque widget raised above it (the progress panel over the
    // path controls): not seen, so not measured.
    static bool covered(QWidget* top, QWidget* w) {
        for (QWidget* level = w; level && level != top; level = level->parentWidget()) {
            QWidget* parent = level->parentWidget();
            if (!parent) break;
            const QObjectList& siblings = parent->children();
            const qsizetype at = siblings.indexOf(level);
            const QRect area(level->mapTo(parent, QPoint(0, 0)), level->size());
            for (qsizetype i = at + 1; i < siblings.size(); ++i) {
                auto* above = qobject_cast<QWidget*>(siblings[i]);
                if (above && above->isVisibleTo(top) && above->autoFillBackground() &&
                    above->geometry().contains(area))
                    return true;
            }
        }
        return false;
    }

    void fault(const QWidget* w, const QString& text, const QString& what) {
        faults.push_back((window_ + " / " + describe(w) + " \"" + text + "\": " + what).toStdString());
    }
    void tooSmall(const QWidget* w, const QString& text, QSize need, QSize have) {
        if (need.width() > have.width() || need.height() > have.height())
            fault(w, text,
                  QStringLiteral("needs %1x%2, has %3x%4")
                      .arg(need.width())
                      .arg(need.height())
                      .arg(have.width())
                      .arg(have.height()));
    }
    void record(QWidget* top, const QWidget* w, QRect inWidget, const QString& text) {
        drawn_.push_back({QRect(w->mapTo(top, inWidget.topLeft()), inWidget.size()), text, w});
    }

    // The text's size as drawn, lines and mnemonic markers included.
    static QSize textSize(const QFontMetrics& fm, const QString& text, int flags = Qt::TextShowMnemonic) {
        return fm.size(flags, text);
    }

    void label(QWidget* top, QLabel* l) {
        // A line break at the end adds no visible line.
        QString text = l->text();
        while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        if (text.isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(text)) return;
        const QFontMetrics fm(l->font());
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const int mnemonic = l->buddy() ? Qt::TextShowMnemonic : 0;
        QSize need;
        if (l->wordWrap()) {
            need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | mnemonic, text).size();
            // A single word longer than the line cannot wrap.
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                need.setWidth(std::max(need.width(), fm.horizontalAdvance(word)));
        } else {
            need = textSize(fm, text, mnemonic);
        }
        tooSmall(l, text, need, room.size());
        record(top, l, QStyle::alignedRect(l->layoutDirection(), l->alignment(), need.boundedTo(room.size()), room),
               text);
    }

    void pushButton(QWidget* top, QPushButton* b) {
        if (b->text().isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.features = b->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        // The label is drawn inside the contents rectangle, less the button
        // margin the style keeps on either side.
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2;
        const QRect room = contents.adjusted(margin, 0, -margin, 0);
        const QSize need = textSize(b->fontMetrics(), b->text());
        tooSmall(b, b->text(), need, room.size());
        record(top, b, QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, need.boundedTo(room.size()), room),
               b->text());
    }

    void indicatorButton(QWidget* top, QAbstractButton* b, QStyle::SubElement contents) {
        if (b->text().isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        const QSize need = textSize(b->fontMetrics(), b->text());
        tooSmall(b, b->text(), need, room.size());
        record(top, b,
               QStyle::alignedRect(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                   need.boundedTo(room.size()), room),
               b->text());
    }

    void groupBox(QWidget* top, QGroupBox* g) {
        if (g->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.textAlignment = g->alignment();
        opt.lineWidth = 1;
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const QSize need = textSize(g->fontMetrics(), g->title());
        // The title is laid out at its own width; it must stay inside the box.
        tooSmall(g, g->title(), QSize(title.left() + need.width(), need.height()),
                 QSize(g->width(), std::max(title.height(), need.height())));
        record(top, g, QRect(title.topLeft(), need), g->title());
    }

    void comboBox(QComboBox* c) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        // Every entry can be chosen, so every entry must fit (blanks that
        // pad a name to its width draw nothing); the field keeps a pixel of
        // margin on either side of the text.
        QStringList texts;
        for (int i = 0; i < c->count(); ++i) {
            QString t = c->itemText(i);
            while (t.endsWith(QLatin1Char(' '))) t.chop(1);
            texts << t;
        }
        if (!c->placeholderText().isEmpty()) texts << c->placeholderText();
        for (const QString& t : texts)
            tooSmall(c, t, QSize(c->fontMetrics().horizontalAdvance(t) + 2, c->fontMetrics().height()),
                     QSize(field.width(), std::max(field.height(), c->fontMetrics().height())));
    }

    void lineEdit(QWidget* top, QLineEdit* e) {
        const QString text = e->text().isEmpty() ? e->placeholderText() : e->text();
        if (text.isEmpty()) return;
        // A line edit keeps its frame and two pixels on either side.
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        const QMargins m = e->textMargins();
        const QRect room = contents.adjusted(m.left() + 2, m.top(), -m.right() - 2, -m.bottom());
        const QSize need(e->fontMetrics().horizontalAdvance(text), e->fontMetrics().height());
        tooSmall(e, text, QSize(need.width(), 0), room.size());
        record(top, e, QStyle::alignedRect(e->layoutDirection(), e->alignment(), need.boundedTo(room.size()), room),
               text);
    }

    void tabBar(QTabBar* t) {
        for (int i = 0; i < t->count(); ++i) {
            const QSize need = textSize(t->fontMetrics(), t->tabText(i));
            tooSmall(t, t->tabText(i), need, t->tabRect(i).size());
        }
    }

    void menuBar(QMenuBar* m) {
        for (QAction* a : m->actions()) {
            if (!a->isVisible()) continue;
            // A menu that does not fit goes into the extension list, and its
            // place in the bar is then empty.
            const QRect r = m->actionGeometry(a);
            if (r.isEmpty() || !m->rect().contains(r)) fault(m, a->text(), QStringLiteral("not in the menu bar"));
        }
    }

    // Texts of different widgets must keep at least a blank's width apart
    // where they share a line.
    void spacing() {
        for (std::size_t i = 0; i < drawn_.size(); ++i)
            for (std::size_t j = i + 1; j < drawn_.size(); ++j) {
                const DrawnText& a = drawn_[i];
                const DrawnText& b = drawn_[j];
                if (a.widget == b.widget) continue;
                const int gap = a.widget->fontMetrics().horizontalAdvance(QLatin1Char(' '));
                if (a.rect.adjusted(-gap, 0, gap, 0).intersects(b.rect))
                    fault(a.widget, a.text, QStringLiteral("runs into \"%1\" of %2").arg(b.text, describe(b.widget)));
            }
    }

    QString window_;
    std::vector<DrawnText> drawn_;
};

// The audit means something only in the family it was pinned to: the form
// font, the plots' font and the application's default all resolve to it.
TEST(WindowTextsFonts, EveryFamilyAskedForIsThePinnedOne) {
    test::application();
    const QString pinned = test::PinnedFontFamily();
    for (const QString& asked : {QStringLiteral("Arial"), QStringLiteral("MS Sans Serif"),
                                 QStringLiteral("Helvetica"), QApplication::font().family()}) {
        // A family that several foundries ship is named with its foundry.
        QString family = QFontInfo(QFont(asked)).family();
        family.remove(QRegularExpression(QStringLiteral(" \\[.*\\]$")));
        EXPECT_EQ(family.toStdString(), pinned.toStdString())
            << asked.toStdString() << ": the font " << pinned.toStdString()
            << " the tests pin is not installed (scripts/setup-deps installs it)";
    }
}

// Starts the window itself, to audit the splash before confirming it.
class WindowTextsTest : public test::StartedMainFormTest {
protected:
    void SetUp() override {
        ResetSharedState();
        DropDeferredChanges();
        ASSERT_TRUE(dir.isValid());
        test::WriteWorkingFile(dir.path().toStdString());
        form = std::make_unique<TestMainForm>(dir.path().toStdString());
        form->Form_Load();
        QWidget* splash = test::findSplash();
        ASSERT_NE(splash, nullptr);
        audit.Window(splash, QStringLiteral("splash"));
        splash->findChild<QPushButton*>("cmndOK")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* open(const char* action, const char* window) { return test::OpenFromMenu(*form, action, window); }

    void check() {
        for (const std::string& f : audit.faults) ADD_FAILURE() << f;
    }

    ModalAnswers answers;
    TextAudit audit;
};

TEST_F(WindowTextsTest, MainWindowIdleAndDuringARun) {
    auto* tabs = form->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        audit.Window(form.get(), QStringLiteral("main window, tab ") + tabs->tabText(t));
    }
    tabs->setCurrentIndex(0);

    // During a run the progress panel stands in for the path controls; its
    // values at their widest.
    form->LockForRun();
    ProgressView v;
    v.labelsChanged = true;
    v.count = "123/4567";
    v.temperature = "1234.56 °C";
    v.pressure = "30000.00 bar";
    v.norm = "0.00001598";
    v.djNorm = "1234.56\n";
    v.steplength = "1.00000000";
    v.components = "55";
    v.constraints = "SiO2 TiO2 Al2O3 Fe2O3 MgCr2O4 Fe2SiO4 MnSi.5O2 Mg2SiO4 ";
    form->ShowProgress(v);
    form->SetStatus(" Finding stable assemblage... Done.");
    form->ShowCurrentState(" T: 1234.56 °C", " P: 30000.00  bar");
    audit.Window(form.get(), QStringLiteral("main window during a run"));
    form->UnlockAfterRun();
    check();
}

TEST_F(WindowTextsTest, PhaseAbbreviationsUnderTheBarsStayApart) {
    auto* picture = dynamic_cast<ProgressPicture*>(form->findChild<QWidget*>("PP"));
    ASSERT_NE(picture, nullptr);
    const double blank = picture->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    // Every phase, eleven at a time (the most that fit), in every place.
    Array1<int, 1, 15> phases, bound;
    for (int first = 1; first <= 38; ++first) {
        for (int i = 1; i <= 11; ++i) phases(i) = (first + i - 2) % 38 + 1;
        ShowProgress("", 5, 0.0, 0.0, 11, 30, phases, 1.0, 0, bound, 0);
        const std::vector<QRectF> rects = picture->abbreviationRects();
        ASSERT_EQ(rects.size(), 11u);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_LE(rects[i].bottom(), picture->height()) << PhaseAbbrev(phases(int(i) + 1)).str();
            if (i + 1 < rects.size())
                EXPECT_LE(rects[i].right() + blank / 2, rects[i + 1].left())
                    << PhaseAbbrev(phases(int(i) + 1)).str() << " runs into " << PhaseAbbrev(phases(int(i) + 2)).str();
            else
                EXPECT_LE(rects[i].right(), picture->width()) << PhaseAbbrev(phases(int(i) + 1)).str();
        }
    }
}

TEST_F(WindowTextsTest, DialogsOfTheMenus) {
    for (const test::MenuWindow& d : test::MenuWindows) {
        QWidget* w = open(d.action, d.window);
        if (!w) continue;
        audit.Window(w, QString::fromLatin1(d.window));
        w->hide();
    }
    form->setEnabled(true);  // given back by the assimilation window's OK
    ShowBigDSetup();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("BigDform") && w->isVisible()) {
            audit.Window(w, QStringLiteral("BigDform"));
            w->hide();
        }
    check();
}

// Every button of a window can be reached on its screen (1920x1080 at
// twice the scale leaves 960x540): the window lies on the screen's free
// area, and each button inside the window, scrolled to where it stands in a
// scroll area.
std::vector<std::string> unreachableButtons(QWidget* window) {
    std::vector<std::string> faults;
    const std::string name = window->objectName().toStdString();
    const QRect room = window->screen()->availableGeometry();
    if (!room.contains(window->frameGeometry()))
        faults.push_back(name + " does not lie on the screen's free area");
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(window)) continue;
        QRect seen = window->rect();
        for (QWidget* up = b->parentWidget(); up && up != window; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(b);
                QCoreApplication::processEvents();
                seen &= QRect(scroll->viewport()->mapTo(window, QPoint(0, 0)), scroll->viewport()->size());
                break;
            }
        const QRect at(b->mapTo(window, QPoint(0, 0)), b->size());
        if (!seen.contains(at)) faults.push_back(name + " / " + b->text().toStdString() + " cannot be reached");
    }
    return faults;
}

TEST_F(WindowTextsTest, EveryButtonOfEveryWindowCanBeReached) {
    form->show();
    QCoreApplication::processEvents();
    for (const std::string& f : unreachableButtons(form.get())) ADD_FAILURE() << f;
    for (const test::MenuWindow& o : test::MenuWindows) {
        QWidget* w = open(o.action, o.window);
        if (!w) continue;
        for (const std::string& f : unreachableButtons(w)) ADD_FAILURE() << f;
        w->hide();
    }
    form->setEnabled(true);
    ShowBigDSetup();
    for (const std::string& f : unreachableButtons(&BigDDialog())) ADD_FAILURE() << f;
    BigDDialog().hide();
}

TEST_F(WindowTextsTest, MineralCalculatorWithEveryRowShown) {
    QWidget* w = open("mnuSupCalc", "SupCalcForm");
    ASSERT_NE(w, nullptr);
    // Spinel has eight end-members: every row of labels and boxes is shown.
    auto* phases = w->findChild<QComboBox*>("ComboPhases");
    phases->setCurrentIndex(7);
    emit phases->activated(7);
    QCoreApplication::processEvents();
    audit.Window(w, QStringLiteral("SupCalcForm"));
    check();
}

TEST_F(WindowTextsTest, AssimilationWindowOnEachTab) {
    QWidget* w = open("MnuAssimilant", "AssimilantForm");
    ASSERT_NE(w, nullptr);
    auto* tabs = w->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        QCoreApplication::processEvents();
        audit.Window(w, QStringLiteral("AssimilantForm tab %1").arg(t + 1));
    }
    w->hide();
    form->setEnabled(true);
    check();
}

}  // namespace
}  // namespace orva
