#pragma once
// Service login: checks an access code, maps it to a level, closes itself and
// reports the level with signal_loginState. The codes are settings kept as
// salted hashes (CTvPmAccessCodes); wrong codes are counted program-wide.

#include "CTvPmDialog.h"
#include "TvPmTypes.h"

#include <QString>

class QLabel;
class QLineEdit;

enum ELoginLevel : qint32
{
    ELL_DEBUG = 0,
    ELL_TOOLS = 1,
    ELL_LEVEL3 = 3,
    ELL_AUTHORITY = 4,
    ELL_CORR_FACTOR = 5,
    ELL_DENIED = 99
};

class CTvPmLogin : public CTvPmDialog
{
    Q_OBJECT
public:
    CTvPmLogin(QWidget* parent, const QString& password, const QString& title);
    CTvPmLogin(QWidget* parent, bool extended, const QString& password, const QString& title);

    // The level a code grants (ELL_DENIED for none).
    int checkPassword(const QString& text) const;
    // Emits level 0 without any check; not used by the program.
    void emitDebugLevel();

    int errorCount() const { return m_iErrCount; }
    QLineEdit* passwordEdit() const { return m_pQLePassword; }
    QPushButton* okButton() const { return m_pQPBtnOk; }

signals:
    void signal_loginState(M_INT32 iFlag);

public slots:
    void slot_setOkBtnEnabled();
    void slot_okeyClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void build(const QString& title);
    bool isDefaultPassword(const QString& text) const;
    void showTooManyTries();

    QLabel* m_pQLblIcon = nullptr;
    QLabel* m_pQLblPassword = nullptr;
    QLineEdit* m_pQLePassword = nullptr;
    M_INT32 m_iErrCount = 0;
    bool m_bExtended = false;
    QString m_strPassword; // the caller's password; empty: only the default one
};
