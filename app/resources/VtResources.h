#pragma once
// The program's compiled-in resources (pictures, style sheets, translations, font).

#include <QString>

class QTranslator;

// Registers the resources; call once at start before any ":/..." path is used
// (the library is static, so the registration is not automatic).
void vtInitResources();

// Resource path of the translation catalogue of a language (0 Chinese, 1 English).
QString vtTranslationFile(int iLanguage);

// Installs oTranslator with Qt's own texts (file dialogs, message box
// buttons, edit menus) for iLanguage: Chinese from Qt's translations folder
// (Debian's qttranslations5-l10n), loaded on first use; for English, Qt's
// source language, it is removed. Returns false when the Chinese catalogue
// is missing (Qt's texts then stay in English).
bool vtInstallQtTranslation(QTranslator& oTranslator, int iLanguage);

// Replaces the application's translator by the catalogue of iLanguage (0 Chinese,
// 1 English), with a translator of Qt's own texts beside it. Installing a translator sends QEvent::LanguageChange to every widget,
// and the program's windows re-set their texts from their changeEvent. Returns false
// when the catalogue could not be loaded (the texts then stay in Chinese).
bool vtInstallLanguage(int iLanguage);
