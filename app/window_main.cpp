// The window program, which the entry (main.cpp) hands the process to when
// no running copy took its file: the single-instance guard, the main window
// and its dialogs, the message loop.
#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "app/early_open.h"
#include "app/form1.h"
#include "app/instance_channel.h"
#include "app/settings.h"
#include "app/single_instance.h"

using namespace pelk::app;

int main(int argc, char** argv)
{
    // The first argument's picture decodes while the toolkit starts.
    TEarlyOpen early;
    if (argc > 1)
        early = StartEarlyOpen(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PelkViewer"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pelk Viewer"));
    QApplication::setDesktopFileName(QStringLiteral("pelkviewer"));

    const QString settingsPath = SettingsFilePath(QApplication::applicationDirPath());
    TSingleInstance guard;
    // Another copy may have begun to listen since the entry looked.
    if (ReadSingleInstance(settingsPath) &&
        !guard.Claim(HandOverRequest(argc > 1 ? QFile::encodeName(early.FileName).toStdString() : std::string())))
        return 0;

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    TForm1 form(settingsPath, arguments, std::move(early));
    QObject::connect(&guard, &TSingleInstance::RaiseRequested, &form, &TForm1::RaiseFromAnotherStart);
    QObject::connect(&guard, &TSingleInstance::OpenRequested, &form, &TForm1::OpenFromAnotherStart);
    QObject::connect(&form, &TForm1::SingleInstanceChanged, &guard, [&guard](bool on) {
        if (!on)
            guard.Release();
    });
    form.show();
    return app.exec();
}
