#include "platform/singleinstance.h"
#include "platform/updater.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

using HandOff = Platform::SingleInstance::HandOff;
using Launch = Platform::SingleInstance::Launch;

// The module vellumar_network is neither linked nor installed beside this program.
class WithoutNetworkModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void anInstanceThatCannotServeStepsAside();
    void anUpdateCheckSaysWhyItFailed();

private:
    QTemporaryDir m_dir;
};

const QRegularExpression missingModule(u"cannot open the module vellumar_network .*libvellumar_network.so"_qs);

void WithoutNetworkModuleTest::anInstanceThatCannotServeStepsAside()
{
    const QString path = m_dir.filePath(u"instance"_qs);
    Platform::SingleInstance first(path);
    QCOMPARE(first.start({}, 2000), Launch::listening);
    // A launch in the socket's queue, or one just too late for it: neither waits for an
    // answer that never comes.
    auto waiting = std::async(std::launch::async, [&] {
        return Platform::SingleInstance(path).forward({u"/a/queued.csv"_qs}, 10 * 60 * 1000);
    });
    QTest::ignoreMessage(QtWarningMsg, missingModule);
    QVERIFY(!first.serve());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(waiting.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    QVERIFY(waiting.get() != HandOff::taken);
    // Later launches run on their own.
    Platform::SingleInstance later(path);
    QCOMPARE(later.start({}, 2000), Launch::listening);
}

void WithoutNetworkModuleTest::anUpdateCheckSaysWhyItFailed()
{
    Platform::Updater updater(QUrl(u"http://127.0.0.1:9/feed.json"_qs), u"2.1"_qs,
                              Platform::SettingsStore::iniFile(m_dir.filePath(u"settings.ini"_qs)));
    QSignalSpy reports(&updater, &Platform::Updater::reportReady);
    QTest::ignoreMessage(QtWarningMsg, missingModule);
    updater.checkForUpdates();
    QVERIFY(updater.isChecking());
    QTRY_COMPARE(reports.size(), 1);
    const auto report = reports.first().first().value<Platform::UpdateReport>();
    QCOMPARE(report.kind, Platform::UpdateReport::Kind::Failed);
    QVERIFY2(report.failure.contains(u"network module could not be opened"_qs), qPrintable(report.failure));
    // The next check may start; in the background it fails without a word.
    QVERIFY(updater.canCheckForUpdates());
    updater.checkForUpdatesInBackground();
    QTRY_VERIFY(!updater.isChecking());
    QCOMPARE(reports.size(), 1);
}

QTEST_GUILESS_MAIN(WithoutNetworkModuleTest)

#include "withoutnetworkmodule.moc"
