#pragma once
// Critical-error boxes in the platform's own look (QMessageBox), for callers that
// want a plain system box rather than the framed one.

#include <QMessageBox>

#include <optional>

class CCustomMsgBox : public QMessageBox
{
    Q_OBJECT
public:
    explicit CCustomMsgBox(QWidget* parent = nullptr);
    CCustomMsgBox(const QString& title, const QString& text, QWidget* parent, const QString& iconPath,
                  const QString& buttonText);

    // Adds a line; the line break is written even when the text was empty.
    void appendText(const QString& line);
    void setIconPath(const QString& imagePath);

    static int showCritical(QWidget* parent, const QFont& font, const QString& title, const QString& text,
                            const QString& acceptText, const QString& rejectText);
    static int showCritical(QWidget* parent, const QString& title, const QString& text,
                            const QString& buttonText);
    static int showPixmapMessage(QWidget* parent, const QString& iconPath, const QString& title,
                                 const QString& text, const QString& acceptText, const QString& rejectText);
    static int showPixmapChoice(QWidget* parent, const QString& iconPath, const QString& title,
                                const QString& text, const QString& acceptText, const QString& rejectText);

private:
    // Title, text, the accept button and, when given, the reject button.
    void setUp(const QString& title, const QString& text, const QString& acceptText,
               const std::optional<QString>& rejectText);
};
