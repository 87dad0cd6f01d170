/*
 * Gives a push button its look by setting one shared style sheet on the widget itself; both
 * constructors go through applyStyle, so they cannot drift apart.
 */
#include "CTvPmPushBtn.h"

namespace {
// Later rules win over earlier ones of equal weight, so the order matters: a pressed button is
// normally hovered too, and shows the pressed gradient because that rule comes last.
const char* const kStyle =
    "QPushButton{min-height:0px;border-image:none;border-top:none;border-bottom:none;"
    "border-left:1px solid #00274A;border-right:1px solid #00274A;border-radius:3px;padding:2px;"
    "color:#FFFFFF;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #607E9C,stop:0.1 #003163,"
    "stop:0.9 rgb(0,56,112),stop:1 #00274A);}"
    "QPushButton:disabled{border-color:#003A66;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
    "stop:0 #6C7A89,stop:0.1 #142B44,stop:0.9 #142B44,stop:1 #102437);color:#868F99;}"
    "QPushButton:focus,QPushButton:hover{border-image:none;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
    "stop:0 #6093BF,stop:0.1 #005299,stop:0.9 #005299,stop:1 #003A6B);}"
    "QPushButton:pressed{border-image:none;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
    "stop:0 #60A4DF,stop:0.1 #006DCC,stop:0.9 #006DCC,stop:1 #004C8E);}";
} // namespace

CTvPmPushBtn::CTvPmPushBtn(QWidget* parent) : QPushButton(parent)
{
    applyStyle();
}

CTvPmPushBtn::CTvPmPushBtn(const QString& strText, QWidget* parent) : QPushButton(strText, parent)
{
    applyStyle();
}

void CTvPmPushBtn::applyStyle()
{
    setStyleSheet(kStyle);
}
