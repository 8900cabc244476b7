/*
 * Checks which settings of the converter model survive in an INI file, under which key and as what
 * text, and what the model falls back to when that text is missing or unusable. Each test gets its
 * own fixture, which supplies the settings file and makes models on it. Data flows both ways: some
 * tests put text into the store and then make a model that must read it, others assign through a
 * model and then read the file with a separate QSettings. Making a second model on the same
 * fixture plays the part of a restart, so stored text has to be in place before the model meant to
 * read it is made.
 */
#include "exportsettingstesting.h"
#include "lookuptesting.h"
#include "model/exportsettings.h"
#include "model/reportjob.h"
#include "model/storedsettings.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"
#include "propertytesting.h"
#include "platform/filebookmark.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using ExportTab = ConverterModel::ExportTab;
using TabLabelDisplay = ConverterModel::TabLabelDisplay;
using PageSize = PDFReportBuilder::PageSize;

namespace {

const QStringList persistedKeys = {
    u"finalCutLibraryBookmark"_qs, u"lastSelectedEditor"_qs, u"tabLabelDisplay"_qs,  u"davinciColor"_qs,
    u"davinciStartTimecode"_qs,    u"premiereSequenceName"_qs, u"premiereStartTimecode"_qs, u"avidColor"_qs,
    u"avidTrack"_qs,               u"avidStartTimecode"_qs,  u"reportPageSize"_qs,   u"reportIncludesStills"_qs,
    u"includeTitles"_qs,           u"includeCommenter"_qs,   u"clipSuffix"_qs,       u"subtitleDuration"_qs,
    u"edlImportStartTimecode"_qs,  u"commenterName"_qs,      u"overrideImportedCommenter"_qs,
};

/// The keys in the file as the INI backend reads them, text values as text.
QStringList storedKeys(const QString &iniPath)
{
    // Opens the file by path instead of asking the model, so the answer shows what was stored and
    // not what a model holds in memory.
    QSettings ini(iniPath, QSettings::IniFormat);
    QStringList keys = ini.allKeys();
    keys.sort();
    return keys;
}

// A key that is absent gives an invalid QVariant, not an empty text. selectingATab relies on that
// to tell "nothing written" from a written value.
QVariant storedValue(const QString &iniPath, const QString &key)
{
    return QSettings(iniPath, QSettings::IniFormat).value(key);
}

/// A persisted field with a value other than its default, and the text its key then holds.
struct Assigned {
    // Points at a string literal, so copies of the struct stay valid. It also serves as the
    // failure message that tells which field broke inside a loop.
    const char *property;
    QVariant value;
    QString key;
    QString storedText;
};

// Property and key names can differ: davinciStartTimecodeText is kept under davinciStartTimecode.
// Several values are chosen to be awkward: " V2 " must keep its spaces, "x" is no timecode but is
// stored as typed, and the commenter name has a non-ASCII letter, a comma and quotes, which the
// INI format has to escape. The library bookmark is left out because it is not assigned as text;
// libraryBookmark covers it.
QList<Assigned> assignedValues()
{
    return {
        {"lastSelectedEditor", QVariant::fromValue(ExportTab::avid), u"lastSelectedEditor"_qs, u"avid"_qs},
        {"tabLabelDisplay", QVariant::fromValue(TabLabelDisplay::iconOnly), u"tabLabelDisplay"_qs, u"iconOnly"_qs},
        {"davinciColor", QVariant::fromValue(EDLBuilder::MarkerColor::fuschia), u"davinciColor"_qs, u"Fuschia"_qs},
        {"davinciStartTimecodeText", u"00:59:50:00"_qs, u"davinciStartTimecode"_qs, u"00:59:50:00"_qs},
        {"premiereSequenceName", u"Cut 3"_qs, u"premiereSequenceName"_qs, u"Cut 3"_qs},
        {"premiereStartTimecodeText", u"10:00:00:00"_qs, u"premiereStartTimecode"_qs, u"10:00:00:00"_qs},
        {"avidColor", QVariant::fromValue(AvidTXTBuilder::MarkerColor::magenta), u"avidColor"_qs, u"Magenta"_qs},
        {"avidTrack", u" V2 "_qs, u"avidTrack"_qs, u" V2 "_qs},
        {"avidStartTimecodeText", u"x"_qs, u"avidStartTimecode"_qs, u"x"_qs},
        {"reportPageSize", QVariant::fromValue(PageSize(PageSize::a4)), u"reportPageSize"_qs, u"a4"_qs},
        {"reportIncludesStills", false, u"reportIncludesStills"_qs, u"false"_qs},
        {"includeTitles", true, u"includeTitles"_qs, u"true"_qs},
        {"includeCommenter", false, u"includeCommenter"_qs, u"false"_qs},
        {"clipSuffix", u""_qs, u"clipSuffix"_qs, u""_qs},
        {"subtitleDuration", qint64(0), u"subtitleDuration"_qs, u"0"_qs},
        {"edlImportStartTimecodeText", u"00:00:00:00"_qs, u"edlImportStartTimecode"_qs, u"00:00:00:00"_qs},
        {"commenterName", u"Åsa, \"the\" editor"_qs, u"commenterName"_qs, u"Åsa, \"the\" editor"_qs},
        {"overrideImportedCommenter", true, u"overrideImportedCommenter"_qs, u"true"_qs},
    };
}

} // namespace

// Qt Test runs the private slots in order and calls init before each one, and again before each
// data row, so no row sees what another one stored.
class ModelSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void freshStoreGivesTheDefaults_data();
    void freshStoreGivesTheDefaults();
    void pageSizeFollowsTheLocale_data();
    void pageSizeFollowsTheLocale();
    void storedValuesRead_data();
    void storedValuesRead();
    void assignedValuesComeBack();
    void equalAssignmentWritesTheKeyAgain();
    void transientFieldsNeverReachTheFile();
    void libraryBookmark();
    void garbageFileGivesTheDefaults();
    void selectingATab_data();
    void selectingATab();

private:
    // Tests keep their models as locals, so these are gone before the next init replaces the
    // fixture whose file they use.
    std::unique_ptr<ModelFixture> m_fixture;
};

// The new fixture is built before the old one is destroyed, so for a moment both exist. If the
// check fails, Qt Test does not run the test function.
void ModelSettingsTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
}

void ModelSettingsTest::freshStoreGivesTheDefaults_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    // The property name doubles as the row name, so it must be unique in this table.
    const auto row = [](const char *property, const QVariant &expected) {
        QTest::newRow(property) << QByteArray(property) << expected;
    };
    row("lastSelectedEditor", QVariant::fromValue(ExportTab::finalCutPro));
    row("tabLabelDisplay", QVariant::fromValue(TabLabelDisplay::iconAndText));
    row("davinciColor", QVariant::fromValue(EDLBuilder::MarkerColor::blue));
    row("avidColor", QVariant::fromValue(AvidTXTBuilder::MarkerColor::red));
    row("davinciStartTimecodeText", u"01:00:00:00"_qs);
    row("premiereSequenceName", u"Comments"_qs);
    row("premiereStartTimecodeText", u"00:00:00:00"_qs);
    row("avidTrack", u"V1"_qs);
    row("avidStartTimecodeText", u"01:00:00:00"_qs);
    row("includeTitles", false);
    row("includeCommenter", true);
    row("reportIncludesStills", true);
    row("clipSuffix", u"\u2014 Comments"_qs);
    row("subtitleDuration", qint64(4));
    row("edlImportStartTimecodeText", u"01:00:00:00"_qs);
    row("commenterName", u"Vellumar User"_qs);
    row("overrideImportedCommenter", false);
    // From selectedTab on, the rows are mostly state that starts afresh in a new model.
    // transientFieldsNeverReachTheFile changes several of these fields and checks that a second
    // model is back at the values given here.
    row("selectedTab", QVariant::fromValue(ExportTab::webReview));
    row("frameRate", QVariant::fromValue(FrameRate::defaultRate()));
    row("eventName", u"Comments"_qs);
    row("useBrowserClip", true);
    row("markerType", QVariant::fromValue(MarkerType::todo));
    row("webReviewVideoMode", QVariant::fromValue(ConverterModel::WebReviewVideoMode::downloadLink));
    // The variant holds an empty optional, which differs from an invalid variant: the property
    // exists and says that there is no library.
    row("libraryLocation", QVariant::fromValue(std::optional<QString>()));
    row("referenceFolders", QStringList());
}

void ModelSettingsTest::freshStoreGivesTheDefaults()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    const auto model = m_fixture->makeModel();
    // The lookup goes by name over the whole model, so one test body serves fields that belong to
    // different parts such as exports, imports and library.
    QCOMPARE(PropertyTesting::property(*model, property.constData()), expected);
    // Guards the dash against a wrong source encoding: U+2014 takes 3 bytes in UTF-8, the space 1
    // and "Comments" 8, which makes 12.
    QCOMPARE(model->exports().clipSuffix().toUtf8().size(), 12);
    // Reading writes nothing.
    QCOMPARE(storedKeys(m_fixture->settingsPath()), QStringList());
}

void ModelSettingsTest::pageSizeFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<PageSize>("expected");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << PageSize(PageSize::usLetter);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << PageSize(PageSize::a4);
    // Same language as the first row but another page size, so the rule has to go by the country
    // and not by the language.
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << PageSize(PageSize::a4);
}

void ModelSettingsTest::pageSizeFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(PageSize, expected);
    QCOMPARE(m_fixture->makeModel(locale)->report().reportPageSize(), expected);
    // An unknown stored text falls back to the same rule.
    m_fixture->settings().setValue(u"reportPageSize"_qs, u"letter"_qs);
    // The de_DE row is the telling one: "letter" must give a4 there, so the text is not taken as a
    // loose spelling of usLetter.
    QCOMPARE(m_fixture->makeModel(locale)->report().reportPageSize(), expected);
}

void ModelSettingsTest::storedValuesRead_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    const auto row = [](const char *name, const QString &key, const QString &stored, const char *property,
                        const QVariant &expected) {
        QTest::newRow(name) << key << stored << QByteArray(property) << expected;
    };
    const QString duration = u"subtitleDuration"_qs;
    // 1 is the smallest duration accepted. 0 and -3 are numbers but too small, "x" is no number,
    // and 9223372036854775808 is one more than a qint64 can hold; all four give the default of 4.
    row("duration 0", duration, u"0"_qs, "subtitleDuration", qint64(4));
    row("duration -3", duration, u"-3"_qs, "subtitleDuration", qint64(4));
    row("duration x", duration, u"x"_qs, "subtitleDuration", qint64(4));
    row("duration past 64 bits", duration, u"9223372036854775808"_qs, "subtitleDuration", qint64(4));
    row("duration 12", duration, u"12"_qs, "subtitleDuration", qint64(12));
    row("duration 1", duration, u"1"_qs, "subtitleDuration", qint64(1));

    const QString editor = u"lastSelectedEditor"_qs;
    const QVariant finalCut = QVariant::fromValue(ExportTab::finalCutPro);
    // report, webReview and subtitles are real tabs but not editor tabs, so they are refused here
    // although setSelectedTab takes them. The match is also case-sensitive: "Premiere" fails where
    // "premiere" works.
    row("editor report", editor, u"report"_qs, "lastSelectedEditor", finalCut);
    row("editor webReview", editor, u"webReview"_qs, "lastSelectedEditor", finalCut);
    row("editor subtitles", editor, u"subtitles"_qs, "lastSelectedEditor", finalCut);
    row("editor in other case", editor, u"Premiere"_qs, "lastSelectedEditor", finalCut);
    row("editor premiere", editor, u"premiere"_qs, "lastSelectedEditor", QVariant::fromValue(ExportTab::premiere));

    // Only the exact texts "true" and "false" count; anything else gives the field's default.
    // QVariant::toBool would turn both "1" and "TRUE" into true, so the rows expecting false for
    // them would fail if the reader relied on it.
    row("stills maybe", u"reportIncludesStills"_qs, u"maybe"_qs, "reportIncludesStills", true);
    row("stills false", u"reportIncludesStills"_qs, u"false"_qs, "reportIncludesStills", false);
    row("titles true", u"includeTitles"_qs, u"true"_qs, "includeTitles", true);
    row("titles 1", u"includeTitles"_qs, u"1"_qs, "includeTitles", false);
    row("override TRUE", u"overrideImportedCommenter"_qs, u"TRUE"_qs, "overrideImportedCommenter", false);

    row("resolve unknown colour", u"davinciColor"_qs, u"Orange"_qs, "davinciColor",
        QVariant::fromValue(EDLBuilder::MarkerColor::blue));
    // Both spellings read as the same colour, while assigning it writes "Fuschia", as
    // assignedValues shows. Dropping either one would send files that hold it back to blue.
    row("resolve Fuchsia", u"davinciColor"_qs, u"Fuchsia"_qs, "davinciColor",
        QVariant::fromValue(EDLBuilder::MarkerColor::fuschia));
    row("resolve Fuschia", u"davinciColor"_qs, u"Fuschia"_qs, "davinciColor",
        QVariant::fromValue(EDLBuilder::MarkerColor::fuschia));
    // Colour names are matched with their case: "white" falls back to red, "White" is taken.
    row("avid lower case", u"avidColor"_qs, u"white"_qs, "avidColor",
        QVariant::fromValue(AvidTXTBuilder::MarkerColor::red));
    row("avid White", u"avidColor"_qs, u"White"_qs, "avidColor", QVariant::fromValue(AvidTXTBuilder::MarkerColor::white));
    row("labels unknown", u"tabLabelDisplay"_qs, u"TextOnly"_qs, "tabLabelDisplay",
        QVariant::fromValue(TabLabelDisplay::iconAndText));
    row("labels textOnly", u"tabLabelDisplay"_qs, u"textOnly"_qs, "tabLabelDisplay",
        QVariant::fromValue(TabLabelDisplay::textOnly));
    row("page a4 under en_US", u"reportPageSize"_qs, u"a4"_qs, "reportPageSize", QVariant::fromValue(PageSize(PageSize::a4)));

    // Leading and trailing spaces belong to the track name, so they must come through reading
    // unchanged.
    row("track untrimmed", u"avidTrack"_qs, u"  A1 "_qs, "avidTrack", u"  A1 "_qs);
    row("commenter empty", u"commenterName"_qs, u""_qs, "commenterName", u""_qs);
}

void ModelSettingsTest::storedValuesRead()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    // Has to come before makeModel, since the test is about what a new model picks up from the
    // store.
    m_fixture->settings().setValue(key, stored);
    const auto model = m_fixture->makeModel();
    QCOMPARE(PropertyTesting::property(*model, property.constData()), expected);
    // Reading leaves the stored text alone.
    QCOMPARE(storedValue(m_fixture->settingsPath(), key), QVariant(stored));
}

void ModelSettingsTest::assignedValuesComeBack()
{
    const QList<Assigned> values = assignedValues();
    {
        // The inner block destroys this model before the file is examined, so the checks below
        // cannot lean on anything it still holds in memory.
        const auto model = m_fixture->makeModel();
        for (const Assigned &assigned : values)
            QVERIFY2(PropertyTesting::setProperty(*model, assigned.property, assigned.value), assigned.property);
    }
    for (const Assigned &assigned : values)
        QCOMPARE(storedValue(m_fixture->settingsPath(), assigned.key), QVariant(assigned.storedText));

    // Knows the assigned values only through the file, so a field that is written but never read
    // back fails here.
    const auto second = m_fixture->makeModel();
    for (const Assigned &assigned : values) {
        // A duration below 1 is written as assigned and reads back as the default.
        const QVariant expected = assigned.key == u"subtitleDuration" ? QVariant(qint64(4)) : assigned.value;
        // Compares inside QVERIFY2 because QCOMPARE could not name the property that failed in the
        // loop.
        QVERIFY2(PropertyTesting::property(*second, assigned.property) == expected, assigned.property);
    }
}

// A setter has to write its key even when the value is unchanged, yet must not emit its change
// signal. With lastSelectedEditor: avid is assigned, the key removed, avid assigned again; the
// file must hold "avid" once more and the spy must have counted nothing. A setter that returns
// early on an equal value would fail the last check.
void ModelSettingsTest::equalAssignmentWritesTheKeyAgain()
{
    const auto model = m_fixture->makeModel();
    const QString path = m_fixture->settingsPath();
    for (const Assigned &assigned : assignedValues()) {
        QObject &owner = PropertyTesting::owner(*model, assigned.property);
        owner.setProperty(assigned.property, assigned.value);
        m_fixture->settings().remove(assigned.key);
        // Confirms through a separate reader that the key is really gone; otherwise the final
        // check could pass on the text left by the first assignment.
        QVERIFY(!QSettings(path, QSettings::IniFormat).contains(assigned.key));

        // The notify signal differs from field to field, so it is looked up through the
        // meta-object at run time.
        const QMetaProperty property = owner.metaObject()->property(owner.metaObject()->indexOfProperty(assigned.property));
        // Created after the first assignment, whose change signal is expected and must not be
        // counted.
        QSignalSpy changed(&owner, property.notifySignal());
        owner.setProperty(assigned.property, assigned.value);
        QVERIFY2(changed.isEmpty(), assigned.property);
        QVERIFY2(storedValue(path, assigned.key) == QVariant(assigned.storedText), assigned.property);
    }
}

void ModelSettingsTest::transientFieldsNeverReachTheFile()
{
    const auto model = m_fixture->makeModel();
    model->imports().setFrameRate(FrameRate::all().at(3));
    model->imports().setDurationFramesText(u"1200"_qs);
    model->exports().setSelectedTab(ExportTab::subtitles);
    // Neither subtitles nor webReview is an editor tab. Choosing one that is, such as premiere,
    // would write lastSelectedEditor and break the check for an empty file.
    model->exports().setSelectedTab(ExportTab::webReview);
    model->exports().setMarkerType(MarkerType::chapter);
    model->exports().setUseBrowserClip(false);
    model->library().setEventName(u"Day 2"_qs);
    ExportSettingsTesting::setIsExporting(*model, true);
    model->webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::vimeo);
    model->webReview().setWebReviewVideoLink(u"https://vimeo.com/1"_qs);
    model->webReview().setWebReviewDownloadLink(u"https://example.com/v.mp4"_qs);
    // Sets the location in memory only; the finalCutLibraryBookmark key must not appear because of
    // it.
    LookupTesting::setLibraryLocation(*model, m_fixture->path(u"roots"_qs));
    QCOMPARE(storedKeys(m_fixture->settingsPath()), QStringList());

    const auto second = m_fixture->makeModel();
    QCOMPARE(second->imports().frameRate(), FrameRate::defaultRate());
    QCOMPARE(second->exports().selectedTab(), ExportTab::webReview);
    QCOMPARE(second->library().eventName(), u"Comments"_qs);
    QCOMPARE(second->exports().useBrowserClip(), true);
    QCOMPARE(second->library().libraryLocation(), std::nullopt);
}

void ModelSettingsTest::libraryBookmark()
{
    const QString library = m_fixture->path(u"Show.fcpbundle"_qs);
    // The library is a folder, and it has to exist before a bookmark to it can be made.
    QVERIFY(QDir().mkpath(library));
    const QByteArray bookmark = Platform::FileBookmark::create(library)->data();
    m_fixture->settings().setValue(u"finalCutLibraryBookmark"_qs, bookmark);
    QCOMPARE(m_fixture->makeModel()->library().libraryLocation(), library);

    // With the folder gone the bookmark no longer leads anywhere, so the location is empty, but
    // the stored bytes must stay. If a failed lookup erased them, the library could not be found
    // again even after its return.
    QVERIFY(QDir(library).removeRecursively());
    const auto model = m_fixture->makeModel();
    QCOMPARE(model->library().libraryLocation(), std::nullopt);
    QCOMPARE(m_fixture->settings().value(u"finalCutLibraryBookmark"_qs).toByteArray(), bookmark);

    // Assigning the library is no choice of it: the stored bookmark stays as it was.
    LookupTesting::setLibraryLocation(*model, m_fixture->path(u"roots"_qs));
    QCOMPARE(m_fixture->settings().value(u"finalCutLibraryBookmark"_qs).toByteArray(), bookmark);

    // Bytes that are no bookmark at all are treated like one that leads nowhere: no location, and
    // the stored value is left alone.
    m_fixture->settings().setValue(u"finalCutLibraryBookmark"_qs, QByteArray("no bookmark"));
    QCOMPARE(m_fixture->makeModel()->library().libraryLocation(), std::nullopt);
    QCOMPARE(m_fixture->settings().value(u"finalCutLibraryBookmark"_qs).toByteArray(), QByteArray("no bookmark"));
}

void ModelSettingsTest::garbageFileGivesTheDefaults()
{
    QFile file(m_fixture->settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray garbage;
    // 7919 is odd, so each run of 256 steps produces every byte value once: 0, 239, 222 and so on,
    // 16 rounds in 4096 bytes. That includes zero bytes, line breaks and brackets.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) % 256));
    // The section header lacks its closing bracket, and the values take forms that QSettings uses
    // for something other than plain text: a serialised variant, a list because of the bare comma,
    // and a byte array. None may leak through, so includeTitles stays false although "true" stands
    // inside it.
    garbage.append("\n[General\nsubtitleDuration=@Variant(\\0\\x1)\navidTrack=a, b\nincludeTitles=@ByteArray(true)\n");
    file.write(garbage);
    // Closing flushes the bytes to disk before a model reads the file.
    file.close();

    const auto model = m_fixture->makeModel();
    QCOMPARE(model->exports().subtitleDuration(), qint64(4));
    QCOMPARE(model->exports().avidTrack(), u"V1"_qs);
    QCOMPARE(model->exports().includeTitles(), false);
    QCOMPARE(model->exports().lastSelectedEditor(), ExportTab::finalCutPro);
    // This default depends on the locale, so the expected value holds only while makeModel without
    // an argument uses a locale with US Letter paper.
    QCOMPARE(model->report().reportPageSize(), PageSize(PageSize::usLetter));
    QCOMPARE(model->library().libraryLocation(), std::nullopt);
}

void ModelSettingsTest::selectingATab_data()
{
    QTest::addColumn<ExportTab>("tab");
    QTest::addColumn<QVariant>("stored");
    // Rows come from the model's own list, so a tab added there is tested without a change here.
    for (const ExportTab tab : Model::allExportTabs()) {
        // For a tab that is no editor the invalid QVariant stands for a key that was never
        // written.
        const QVariant stored = Model::isEditorTab(tab) ? QVariant(Model::rawValue(tab)) : QVariant();
        QTest::newRow(Model::rawValue(tab).toUtf8().constData()) << tab << stored;
    }
}

void ModelSettingsTest::selectingATab()
{
    QFETCH(ExportTab, tab);
    QFETCH(QVariant, stored);
    const auto model = m_fixture->makeModel();
    QSignalSpy editorChanged(&model->exports(), &Model::ExportSettings::lastSelectedEditorChanged);
    model->exports().setSelectedTab(tab);
    QCOMPARE(model->exports().selectedTab(), tab);
    QCOMPARE(storedValue(m_fixture->settingsPath(), u"lastSelectedEditor"_qs), stored);
    // avid gives one signal, webReview none. finalCutPro gives none either, because it is already
    // the default, yet its key must still be written, as the check above demands.
    QCOMPARE(editorChanged.size(), Model::isEditorTab(tab) && tab != ExportTab::finalCutPro ? 1 : 0);
    if (Model::isEditorTab(tab))
        QCOMPARE(model->exports().lastSelectedEditor(), tab);
    else
        QCOMPARE(model->exports().lastSelectedEditor(), ExportTab::finalCutPro);
}

// The class is declared in a .cpp file, so the moc output has to be included at the end for its
// Q_OBJECT code to be compiled.
QTEST_MAIN(ModelSettingsTest)
#include "tst_modelsettings.moc"
