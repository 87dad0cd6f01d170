#include "CCustomMsgBox.h"

#include <QPixmap>

CCustomMsgBox::CCustomMsgBox(QWidget* parent) : QMessageBox(parent) {}

CCustomMsgBox::CCustomMsgBox(const QString& title, const QString& text, QWidget* parent,
                             const QString& iconPath, const QString& buttonText)
    : QMessageBox(parent)
{
    setWindowTitle(title);
    setText(text);
    setIconPath(iconPath);
    addButton(buttonText, QMessageBox::AcceptRole);
}

void CCustomMsgBox::appendText(const QString& line)
{
    setText(text() + "\n" + line);
}

void CCustomMsgBox::setIconPath(const QString& imagePath)
{
    setIconPixmap(QPixmap(imagePath));
}

int CCustomMsgBox::showCritical(QWidget* parent, const QFont& font, const QString& title, const QString& text,
                                const QString& acceptText, const QString& rejectText)
{
    CCustomMsgBox box(parent);
    box.setIcon(QMessageBox::Critical);
    box.setFont(font);
    box.setWindowTitle(title);
    box.setText(text);
    box.addButton(acceptText, QMessageBox::AcceptRole);
    if (!rejectText.isEmpty())
        box.addButton(rejectText, QMessageBox::RejectRole);
    return box.exec();
}

int CCustomMsgBox::showCritical(QWidget* parent, const QString& title, const QString& text,
                                const QString& buttonText)
{
    CCustomMsgBox box(parent);
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(title);
    box.setText(text);
    box.addButton(buttonText, QMessageBox::AcceptRole);
    return box.exec();
}

int CCustomMsgBox::showPixmapMessage(QWidget* parent, const QString& iconPath, const QString& title,
                                     const QString& text, const QString& acceptText,
                                     const QString& rejectText)
{
    CCustomMsgBox box(parent);
    box.setIconPath(iconPath);
    box.setWindowTitle(title);
    box.setText(text);
    box.addButton(acceptText, QMessageBox::AcceptRole);
    if (!rejectText.isEmpty())
        box.addButton(rejectText, QMessageBox::RejectRole);
    return box.exec();
}

int CCustomMsgBox::showPixmapChoice(QWidget* parent, const QString& iconPath, const QString& title,
                                    const QString& text, const QString& acceptText, const QString& rejectText)
{
    CCustomMsgBox box(parent);
    box.setIconPath(iconPath);
    box.setWindowTitle(title);
    box.setText(text);
    box.addButton(acceptText, QMessageBox::AcceptRole);
    box.addButton(rejectText, QMessageBox::RejectRole);
    return box.exec();
}
