#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Runs xmllint on a written document: well-formedness, or validity against a DTD when one is given.
// Gives the tool's complaint, empty when the document passes.
inline QString xmllintErrors(const QString &document, const QString &dtdPath = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + path;
    file.write(document.toUtf8());
    file.close();

    QStringList arguments{QStringLiteral("--noout"), QStringLiteral("--nonet")};
    if (!dtdPath.isEmpty())
        arguments << QStringLiteral("--dtdvalid") << dtdPath;
    arguments << path;
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), arguments);
    if (!xmllint.waitForFinished(30000))
        return QStringLiteral("xmllint did not run: ") + xmllint.errorString();
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    return QString::fromUtf8(xmllint.readAllStandardError()) + QStringLiteral("\n--- document ---\n") + document;
}

// The outside schemas sit beside the checkout, as in CI, or beside a folder above it (a worktree
// checked out one level deeper); empty where they are absent.
inline QString validatorPath(const QString &fileName)
{
    QString root = qEnvironmentVariable("VELLUMAR_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(VELLUMAR_SOURCE_DIR);
    for (QDir dir(QDir::cleanPath(root));;) {
        const QString path = dir.filePath(QStringLiteral("../shared/validators/") + fileName);
        if (QFile::exists(path))
            return QDir::cleanPath(path);
        if (!dir.cdUp())
            return QString();
    }
}

inline QString readTestData(const QString &fileName)
{
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
