/*
 * Builds the seven windows through the application object and then hands them to one another, so
 * that no window has to look another up.
 */
#include "app/QelWindows.h"

#include "app/AppIcon.h"
#include "app/Qel_Main.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include <QApplication>

QelWindows CreateQelWindows(Application& app, const QString& programDirectory)
{
    QelWindows w;
    QApplication::setWindowIcon(QelIcon());
    w.frmQel = app.CreateForm<TfrmQel>(programDirectory);
    w.frmGiCo = app.CreateForm<TfrmGiCo>(*w.frmQel);
    w.frmGda = app.CreateForm<TfrmGda>();
    w.frmInf = app.CreateForm<TfrmInf>();
    w.frmSEl = app.CreateForm<TfrmSEl>();
    w.frmOpz = app.CreateForm<TfrmOpz>();
    w.frmCode = app.CreateForm<TfrmCode>();
    w.frmGiCo->SetCodePrompt(w.frmCode);
    w.frmGiCo->SetSignsWindow(w.frmSEl);
    // Comes last because the struct is copied: a pointer filled in afterwards would stay null in
    // the main window.
    w.frmQel->SetWindows(w);
    return w;
}
