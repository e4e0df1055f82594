// Pelk Viewer's entry: the single-instance guard, the main window and its
// dialogs, the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "app/early_open.h"
#include "app/form1.h"
#include "app/image_view.h"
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
    if (ReadSingleInstance(settingsPath) && !guard.Claim())
        return 0; // the running copy comes to the front; this file is not passed on

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    TForm1 form(settingsPath, arguments, std::move(early));
    QObject::connect(&guard, &TSingleInstance::RaiseRequested, &form, &TForm1::RaiseFromAnotherStart);
    // For start-up measurements: end once the first frame is on screen.
    if (qEnvironmentVariableIsSet("PELK_EXIT_AFTER_PAINT"))
        QObject::connect(form.View(), &TImageView::Painted, &app, [&form] {
            if (!form.View()->Image().isNull())
                QTimer::singleShot(0, qApp, &QApplication::quit);
        });
    form.show();
    return app.exec();
}
