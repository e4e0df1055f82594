// Handing the shown file, or the edited picture, to other programs.
#pragma once

#include <QImage>
#include <QString>

namespace pelk::app {

// "Open with paint" for /usr/local/bin/paint or C:/Tools/paint.exe.
QString ProgramCaption(const QString& program);

// Runs the program with the file as its one argument, without a shell.
bool StartProgram(const QString& program, const QString& file);

// Writes the picture as a 32-bit top-down Windows bitmap to a new file of a
// unique name ("TmpBmp_" and random letters) in the temporary folder, made
// exclusively; the file stays for the program that reads it. Empty on
// failure.
QString WriteTemporaryBitmap(const QImage& image);

} // namespace pelk::app
