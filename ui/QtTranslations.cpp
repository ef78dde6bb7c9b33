#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>

namespace mireval {

bool InstallQtTranslations(const QString& folder)
{
    const QString name = QStringLiteral("qtbase_ja");
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) {
        qWarning("mireval: Qt の日本語訳 %s を読めませんでした。Qt の標準の文言は英語のままです。",
            qUtf8Printable(QDir(folder).filePath(name + QStringLiteral(".qm"))));
        return false;
    }
    // The application owns it, so it lives as long as the windows it words.
    translator->setParent(QCoreApplication::instance());
    return QCoreApplication::installTranslator(translator.release());
}

} // namespace mireval
