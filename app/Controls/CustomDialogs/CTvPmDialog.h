#pragma once
// Base of the program's modal OK/Cancel dialogs: frameless rounded frame with a
// caption bar (close button only), a main frame for the subclass's content, two
// hidden extra areas and a centred OK/Cancel row. OK runs slot_okeyClicked, which
// subclasses override to check and apply their input before they accept.

#include <QDialog>

class CTvPmTitleBar;
class QDialogButtonBox;
class QFrame;
class QPushButton;

class CTvPmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CTvPmDialog(QWidget* parent = nullptr);

public slots:
    virtual void slot_okeyClicked();

protected:
    void changeEvent(QEvent* event) override;

    CTvPmTitleBar* m_pTitleBar;
    QWidget* m_pQWgtTop;
    QFrame* m_pQFrmMain;
    QWidget* m_pQWgtBottom;
    QDialogButtonBox* m_pQBtnBox;
    QPushButton* m_pQPBtnOk;
    QPushButton* m_pQPBtnCancel;

private:
    void retranslateTexts();

    // The captions this base put on its buttons: a language change re-sets a caption
    // only while it is still the base's own, so a subclass's relabelled OK stays.
    QString m_strOkCaption;
    QString m_strCancelCaption;
};
