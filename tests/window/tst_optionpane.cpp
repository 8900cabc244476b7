/*
 * Checks the building blocks that the option panes share: the footer warning, the labelled form
 * rows, the commenter check box and the enum picker. The warning is tested twice, first as a pure
 * rule over plain values and then as a label that follows edits of the comments and export
 * settings. The row tests measure real widgets in a shown window, since widths and wrapping are
 * settled only by the layout. The check box test builds two rows on one setting to show that they
 * meet in the model.
 */
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "windowfixture.h"
#include "window/optionpane.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace OptionPane = Window::OptionPane;
using OptionPane::FooterWarning;

class OptionPaneTest : public QObject
{
    Q_OBJECT

private slots:
    void footerWarningRule_data();
    void footerWarningRule();
    void footerWarningFollowsTheModel();
    void labeledRowKeepsItsWidths();
    void includeRowsShareOneSetting();
    void pickerListsEveryCase();
};

// The rule looks at the comments first: a set that has comments but none included gives
// noCommentSelected. Otherwise a missing start frame gives notATimecode, and a valid one gives
// none.
void OptionPaneTest::footerWarningRule_data()
{
    QTest::addColumn<bool>("hasSet");
    QTest::addColumn<qint64>("comments");
    QTest::addColumn<qint64>("included");
    QTest::addColumn<std::optional<qint64>>("startFrame");
    QTest::addColumn<FooterWarning>("expected");
    // An empty optional stands for text that could not be read as a timecode.
    const std::optional<qint64> bad;
    // One hour at 24 frames a second: 3600 × 24 = 86400.
    const std::optional<qint64> good = 86400;
    QTest::newRow("no comment set, valid timecode") << false << 0LL << 0LL << good << FooterWarning::none;
    QTest::newRow("no comment set, bad timecode") << false << 0LL << 0LL << bad << FooterWarning::notATimecode;
    // Nothing is included here either, but there was nothing to include, so this does not count as
    // everything being excluded.
    QTest::newRow("a set without comments") << true << 0LL << 0LL << bad << FooterWarning::notATimecode;
    QTest::newRow("all excluded wins over a bad timecode") << true << 4LL << 0LL << bad << FooterWarning::noCommentSelected;
    QTest::newRow("one included, bad timecode") << true << 4LL << 1LL << bad << FooterWarning::notATimecode;
    QTest::newRow("one included, valid timecode") << true << 4LL << 1LL << good << FooterWarning::none;
}

void OptionPaneTest::footerWarningRule()
{
    QFETCH(bool, hasSet);
    QFETCH(qint64, comments);
    QFETCH(qint64, included);
    QFETCH(std::optional<qint64>, startFrame);
    QFETCH(FooterWarning, expected);
    QCOMPARE(OptionPane::footerWarning(hasSet, comments, included, startFrame), expected);
}

void OptionPaneTest::footerWarningFollowsTheModel()
{
    WindowFixture fixture;
    QVERIFY(fixture.open(QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/model/data/review.csv")));
    Model::ExportSettings &exports = fixture.exports();
    Model::CommentEditing &editing = fixture.editing();
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    // The label takes the start frame through a function, so the caller decides which setting it
    // watches. The lambda refers to the fixture's settings, and the fixture outlives the host.
    QWidget *warning = OptionPane::footerWarningLabel(
        editing, exports, [&exports] { return exports.davinciStartFrame(); }, &host);
    layout->addWidget(warning);
    host.show();
    auto *text = warning->findChild<QLabel *>(u"footerWarningText"_qs);
    QVERIFY(!warning->isVisible());

    // Three fields instead of the four of HH:MM:SS:FF, so there is no start frame.
    exports.setDavinciStartTimecodeText(u"1:00:00"_qs);
    QVERIFY(warning->isVisible());
    QCOMPARE(text->text(), u"Not a timecode: use HH:MM:SS:FF."_qs);
    // The list is taken once, before the loop starts to change what is included.
    const QList<ReviewComment> comments = editing.visibleComments();
    for (const ReviewComment &comment : comments)
        editing.setIncluded(false, comment);
    // Both faults are present now, and the missing selection is the one named. Including a single
    // comment brings the timecode text back.
    QCOMPARE(text->text(), u"No comment selected."_qs);
    editing.setIncluded(true, editing.visibleComments().constFirst());
    QCOMPARE(text->text(), u"Not a timecode: use HH:MM:SS:FF."_qs);
    exports.setDavinciStartTimecodeText(u"01:00:00:00"_qs);
    QVERIFY(!warning->isVisible());
}

void OptionPaneTest::labeledRowKeepsItsWidths()
{
    QWidget section;
    QGridLayout *grid = OptionPane::formSection(&section);
    auto *caption = new QLabel(u"A long caption under the field that has to wrap onto several lines "
                               "instead of being cut at the cell's edge."_qs);
    caption->setWordWrap(true);
    auto *field = new QLineEdit;
    QLabel *label = OptionPane::addLabeledRow(grid, u"Timeline starts at, in a long translation"_qs,
                                              OptionPane::controlCell({field, caption}));
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    QCOMPARE(grid->horizontalSpacing(), 8);
    QCOMPARE(grid->verticalSpacing(), 10);
    // The label and the cell keep their widths of 150 and 240 although both texts are far too long
    // for them. Rows with different texts therefore line up.
    QCOMPARE(label->width(), 150);
    QVERIFY(label->alignment() & Qt::AlignRight);
    QVERIFY(!label->wordWrap());
    // controlCell puts the field into a widget of its own, which is reached here as the field's
    // parent.
    QWidget *cell = field->parentWidget();
    QCOMPARE(cell->width(), 240);
    // The caption wraps and the row grows to show all of it.
    QVERIFY(caption->height() > caption->fontMetrics().height() * 2);
    // The caption's geometry is in the cell's coordinates, so its bottom edge can be compared with
    // the cell's height directly.
    QVERIFY(caption->geometry().bottom() <= cell->height());
    // The label's text stands on the field's text line.
    QVERIFY(label->contentsMargins().top() > 0);
}

void OptionPaneTest::includeRowsShareOneSetting()
{
    WindowFixture fixture;
    Model::ExportSettings &exports = fixture.exports();
    QWidget resolve;
    QWidget subtitles;
    QCheckBox *inResolve = OptionPane::addIncludeCommenterRow(OptionPane::formSection(&resolve), exports,
                                                              u"Commenter's name in the marker"_qs);
    QCheckBox *inSubtitles = OptionPane::addIncludeCommenterRow(OptionPane::formSection(&subtitles), exports,
                                                                u"Commenter's name in the caption"_qs);
    QCOMPARE(inResolve->text(), u"Commenter's name in the marker"_qs);
    // The starting value is read, not assumed, so the test holds whichever way the setting begins.
    const bool initial = exports.includeCommenter();
    QCOMPARE(inSubtitles->isChecked(), initial);
    inResolve->click();
    QCOMPARE(exports.includeCommenter(), !initial);
    // Only the first box was clicked. The second can have changed only by following the shared
    // setting.
    QCOMPARE(inSubtitles->isChecked(), !initial);
}

void OptionPaneTest::pickerListsEveryCase()
{
    QComboBox picker;
    OptionPane::fillPicker<Model::TabLabelDisplay>(&picker, OptionPane::enumCases<Model::TabLabelDisplay>(),
                                                   [](Model::TabLabelDisplay value) { return Model::title(value); });
    QCOMPARE(picker.count(), 3);
    // The expected order is written out, so a case that is added, removed or moved makes this test
    // fail. The item data holds the enum value itself and the text its title.
    const QList<Model::TabLabelDisplay> order{Model::TabLabelDisplay::iconAndText, Model::TabLabelDisplay::iconOnly,
                                              Model::TabLabelDisplay::textOnly};
    for (int index = 0; index < 3; ++index) {
        QCOMPARE(picker.itemData(index).value<Model::TabLabelDisplay>(), order.at(index));
        QCOMPARE(picker.itemText(index), Model::title(order.at(index)));
    }
}

VELLUMAR_WINDOW_TEST_MAIN(OptionPaneTest)
#include "tst_optionpane.moc"
