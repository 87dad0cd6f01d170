#pragma once
// The program's compiled-in resources (pictures, style sheets, translations, font).

#include <QString>

// Registers the resources; call once at start before any ":/..." path is used
// (the library is static, so the registration is not automatic).
void vtInitResources();

// Resource path of the translation catalogue of a language (0 Chinese, 1 English).
QString vtTranslationFile(int iLanguage);

// Replaces the application's translator by the catalogue of iLanguage (0 Chinese,
// 1 English). Installing a translator sends QEvent::LanguageChange to every widget,
// and the program's windows re-set their texts from their changeEvent. Returns false
// when the catalogue could not be loaded (the texts then stay in Chinese).
bool vtInstallLanguage(int iLanguage);
