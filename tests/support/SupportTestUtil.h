#pragma once
// Pieces the support-window tests share: an answerer for the program's modal
// message boxes, a fake desktop that records what would have been opened,
// and a language switch.

#include "CTvPmMsgBox.h"
#include "CTvPmTitleBar.h"
#include "TvSysServices.h"
#include "VtResources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QUrl>

// Answers every program message box that opens while it lives: with the given
// standard button, or (NoButton) by closing the box through its caption's close
// button, as a user who gives no answer. Keeps each box's title and text.
class CMsgBoxAnswerer : public QObject
{
public:
    explicit CMsgBoxAnswerer(QDialogButtonBox::StandardButton eAnswer = QDialogButtonBox::Ok)
        : m_eAnswer(eAnswer)
    {
        m_oTimer.setInterval(5);
        QObject::connect(&m_oTimer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<CTvPmMsgBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box->isHidden())
                return;
            titles << box->titleBar()->title();
            texts << box->text();
            QPushButton* button =
                m_eAnswer == QDialogButtonBox::NoButton ? nullptr : box->buttonBox()->button(m_eAnswer);
            if (button != nullptr)
                button->click();
            else
                box->titleBar()->closeButton()->click();
        });
        m_oTimer.start();
    }
    void setAnswer(QDialogButtonBox::StandardButton eAnswer) { m_eAnswer = eAnswer; }

    QStringList titles;
    QStringList texts;

private:
    QDialogButtonBox::StandardButton m_eAnswer;
    QTimer m_oTimer;
};

// Stands in for the desktop while it lives.
class CFakeDesktop : public ITvSysDesktop
{
public:
    CFakeDesktop() { TvSys::setDesktop(this); }
    ~CFakeDesktop() override { TvSys::setDesktop(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened << url.toLocalFile();
        return true;
    }
    QStringList opened;
};

// Installs the program's catalogue of a language (0 Chinese, 1 English) and lets
// the language change reach every widget.
inline void switchLanguage(int iLanguage)
{
    vtInstallLanguage(iLanguage);
    QCoreApplication::processEvents();
}
