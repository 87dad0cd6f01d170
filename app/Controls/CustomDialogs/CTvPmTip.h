#pragma once
// Application-modal warning panel without caption buttons: a picture and a headline
// over a detail text. Its creator shows it, keeps it up to date and closes it.

#include <QDialog>

class CTvPmTitleBar;
class QLabel;

class CTvPmTip : public QDialog
{
    Q_OBJECT
public:
    explicit CTvPmTip(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString text() const;
    void setText(const QString& text);
    QString detailText() const;
    void setDetailText(const QString& text);
    // Appends "\n" and the line; the break is written even to an empty text, so the
    // first line goes in with setDetailText.
    void appendDetailText(const QString& line);
    void setIcon(const QString& imagePath);

    CTvPmTitleBar* titleBar() const { return m_pTitleBar; }

protected:
    void changeEvent(QEvent* event) override;

private:
    CTvPmTitleBar* m_pTitleBar;
    QLabel* m_pQLblIcon;
    QLabel* m_pQLblText;
    QLabel* m_pQLblDetail;
    bool m_bOwnTitle = false; // the caption was set by the owner, not our default
};
