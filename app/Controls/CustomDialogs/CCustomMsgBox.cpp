/*
 * Wraps QMessageBox with buttons that carry the caller's captions. The static functions build a
 * box on the stack, set its icon, fill it through setUp and block in exec() until it closes; the
 * second constructor prepares a one-button box that the caller shows.
 */
#include "CCustomMsgBox.h"

#include <QPixmap>

CCustomMsgBox::CCustomMsgBox(QWidget* parent) : QMessageBox(parent) {}

CCustomMsgBox::CCustomMsgBox(const QString& title, const QString& text, QWidget* parent,
                             const QString& iconPath, const QString& buttonText)
    : QMessageBox(parent)
{
    setIconPath(iconPath);
    setUp(title, text, buttonText, std::nullopt);
}

// Adds buttons without removing earlier ones, so it should run once per box.
void CCustomMsgBox::setUp(const QString& title, const QString& text, const QString& acceptText,
                          const std::optional<QString>& rejectText)
{
    setWindowTitle(title);
    setText(text);
    addButton(acceptText, QMessageBox::AcceptRole);
    // No value means no second button, while an empty string still makes one without a caption.
    // Esc picks the reject button, or the accept button when it is alone.
    if (rejectText)
        addButton(*rejectText, QMessageBox::RejectRole);
}

void CCustomMsgBox::appendText(const QString& line)
{
    // With an empty text the result starts with a line break.
    setText(text() + "\n" + line);
}

void CCustomMsgBox::setIconPath(const QString& imagePath)
{
    setIconPixmap(QPixmap(imagePath));
}

namespace {
// A reject button only when it has a text.
std::optional<QString> namedButton(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

int CCustomMsgBox::showCritical(QWidget* parent, const QFont& font, const QString& title, const QString& text,
                                const QString& acceptText, const QString& rejectText)
{
    CCustomMsgBox box(parent);
    box.setIcon(QMessageBox::Critical);
    box.setFont(font);
    box.setUp(title, text, acceptText, namedButton(rejectText));
    // The buttons are custom ones, so the result is not a QMessageBox::StandardButton value.
    return box.exec();
}

int CCustomMsgBox::showCritical(QWidget* parent, const QString& title, const QString& text,
                                const QString& buttonText)
{
    CCustomMsgBox box(parent);
    box.setIcon(QMessageBox::Critical);
    box.setUp(title, text, buttonText, std::nullopt);
    return box.exec();
}

int CCustomMsgBox::showPixmapMessage(QWidget* parent, const QString& iconPath, const QString& title,
                                     const QString& text, const QString& acceptText,
                                     const QString& rejectText)
{
    CCustomMsgBox box(parent);
    box.setIconPath(iconPath);
    box.setUp(title, text, acceptText, namedButton(rejectText));
    return box.exec();
}

int CCustomMsgBox::showPixmapChoice(QWidget* parent, const QString& iconPath, const QString& title,
                                    const QString& text, const QString& acceptText, const QString& rejectText)
{
    // A choice always has its second button.
    CCustomMsgBox box(parent);
    box.setIconPath(iconPath);
    // The string is wrapped as it is, bypassing namedButton, so even an empty one produces the
    // button.
    box.setUp(title, text, acceptText, rejectText);
    return box.exec();
}
