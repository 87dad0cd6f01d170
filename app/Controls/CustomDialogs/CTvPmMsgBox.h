#pragma once
// The program's framed message box: caption bar (close button only), a dark text
// panel with icon and text, and a centred button row. showMessage runs one modally
// and returns the standard button pressed.

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>

class CTvPmMsgText;
class CTvPmTitleBar;
class QPixmap;
class QPushButton;

// Icon of a box, in its caption and beside its text.
enum EMsgBoxKind : qint32
{
    EMBK_INFO = 1,
    EMBK_WARN = 2,
    EMBK_ERROR = 3,
    EMBK_QUESTION = 4
};

class CTvPmMsgBox : public QDialog
{
    Q_OBJECT
public:
    explicit CTvPmMsgBox(QWidget* parent = nullptr);
    CTvPmMsgBox(int kind, const QString& title, const QString& text,
                QDialogButtonBox::StandardButtons buttons, QWidget* parent = nullptr);

    // Picture of a kind; an empty pixmap for a kind outside 1 to 4.
    static QPixmap kindPixmap(int kind);
    // Width limits of a box on a screen W pixels wide: the box wraps its text above
    // soft and never grows beyond hard.
    static void boxWidthLimits(int screenWidth, int& soft, int& hard);

    void setTitle(const QString& title);
    void setTitleIcon(const QString& imagePath);
    void setTitlePixmap(const QPixmap& pixmap);

    QString text() const;
    void setText(const QString& text);
    void appendText(const QString& line);
    void setIcon(const QString& imagePath);
    void setIconKind(int kind);
    void setIconPosition(int position);

    void setStandardButtons(QDialogButtonBox::StandardButtons buttons);
    QPushButton* addButton(QDialogButtonBox::StandardButton button);
    QPushButton* addButton(const QString& text, QDialogButtonBox::ButtonRole role);
    void addButton(QAbstractButton* button, QDialogButtonBox::ButtonRole role);
    void removeButton(QAbstractButton* button);

    void adjustBoxSize();

    QAbstractButton* clickedButton() const { return m_pClickedBtn; }
    CTvPmTitleBar* titleBar() const { return m_pTitleBar; }
    CTvPmMsgText* msgText() const { return m_pMsgText; }
    QDialogButtonBox* buttonBox() const { return m_pQBtnBox; }

    static QDialogButtonBox::StandardButton showMessage(QWidget* parent, int kind, const QString& title,
                                                        const QString& text,
                                                        QDialogButtonBox::StandardButtons buttons);
    static QDialogButtonBox::StandardButton showIconMessage(QWidget* parent, const QString& iconPath,
                                                            const QString& title, const QString& text,
                                                            int iconPosition,
                                                            QDialogButtonBox::StandardButtons buttons);

public slots:
    void slot_BtnClicked(QAbstractButton* button);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relabelButtons();
    static QDialogButtonBox::StandardButton runBox(CTvPmMsgBox& box);

    CTvPmTitleBar* m_pTitleBar;
    CTvPmMsgText* m_pMsgText;
    QDialogButtonBox* m_pQBtnBox;
    QPointer<QAbstractButton> m_pClickedBtn;
    bool m_bShownOnce = false; // placed over its owner at its first showing
};
