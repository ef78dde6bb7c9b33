#pragma once

#include <QLibraryInfo>
#include <QString>

namespace mireval {

// Loads Qt's own Japanese texts (qtbase_ja.qm, from Debian's
// qt6-translations-l10n) so that what Qt words itself — the file dialogs,
// the standard buttons of message boxes — reads in Japanese whatever the
// user's locale. Call once the application exists and before any window is
// built. Without the file Qt keeps its English words: a note goes to stderr
// and false comes back, and the program runs on.
bool InstallQtTranslations(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace mireval
