// "Register formats", per user the freedesktop way: a desktop entry of our
// own names the program and the types it opens; an extension takes the
// picture type shared-mime-info knows it by, or a type of our own MIME
// package where it knows none; our entry goes first among the defaults of
// the user's mimeapps.list. Where the extension belongs to another kind of
// file (a C header, a web page), our type tells our pictures apart by
// their content, and without a content mark we only join the "Open with"
// choices of that type. Unregistering removes exactly what we added;
// nothing outside the user's own data and configuration folders is written.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pelk::tools {

inline constexpr char kAssociationsDesktopEntry[] = "pelkviewer-formats.desktop";
inline constexpr char kOwnTypePrefix[] = "image/x-pelkviewer-";

struct TAssociationPlaces {
    QString DataHome;     // ~/.local/share
    QString ConfigHome;   // ~/.config
    QStringList DataDirs; // where shared-mime-info's database lives
    // The current user's, from the XDG variables and their defaults.
    static TAssociationPlaces User();
};

enum class TTypeKind {
    Known,     // shared-mime-info's picture type: we become its default
    Own,       // our own type for an extension nobody claims
    OwnByMark, // our own type beside another kind's, told apart by content
    OpenWith,  // another kind's type: we are only offered in "Open with"
};

struct TExtensionType {
    QString Extension; // upper case, as listed
    QString MimeType;
    TTypeKind Kind;
    int GlobWeight = 50; // of the other kind's pattern, for OwnByMark
};

// How each extension would be registered, in the order given; an extension
// given twice is planned once.
QList<TExtensionType> PlanTypes(const QStringList& extensions, const TAssociationPlaces& places);

// Makes the registration exactly the extensions given (none: everything of
// ours removed). program is the path the desktop entry starts. Runs
// update-mime-database and update-desktop-database on the user's folders
// when they are installed; waits for them, so call it off the window's
// thread. Empty on success, else what failed.
QString RegisterFormats(const QStringList& extensions, const QString& program, const TAssociationPlaces& places);

// The extensions registered now, as the last registration recorded them.
QStringList RegisteredFormats(const TAssociationPlaces& places);

} // namespace pelk::tools
