#pragma once
// Developer gallery of the framework widgets (not part of the program). Each entry
// builds one widget; the gallery shows them, or under the offscreen platform writes
// a PNG of each in both languages and at 100% and 200% scale.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

struct GalleryEntry
{
    QString name;
    std::function<QWidget*()> make;
};

void addFrameEntries(QList<GalleryEntry>&);
void addControlEntries(QList<GalleryEntry>&);
void addDisplayParamEntries(QList<GalleryEntry>&);
void addSettingsEntries(QList<GalleryEntry>&);
void addMainWndEntries(QList<GalleryEntry>&);
void addLinkDialogEntries(QList<GalleryEntry>&);
void addMainWndWarningEntries(QList<GalleryEntry>&);
void addStateAndScpiEntries(QList<GalleryEntry>&);
void addExtendSettingsEntries(QList<GalleryEntry>&);
void addMeasureEntries(QList<GalleryEntry>&);
void addPlotEntries(QList<GalleryEntry>&);
void addServiceEntries(QList<GalleryEntry>&);
void addInstrInfoEntries(QList<GalleryEntry>&);
void addCFandFDOEntries(QList<GalleryEntry>&);
void addUsualEntries(QList<GalleryEntry>&);

class CTvPmCore;
// A new core with the driver's four simulated instruments, connected and listed
// in host order as the instrument list numbers them; nothing is sent anywhere.
CTvPmCore* newGallerySimCore();
// One such core for the entries bound to instruments that show stored defaults.
CTvPmCore& gallerySimCore();

// Sample text in the language the gallery currently shows (0 Chinese, 1 English), for
// texts that the program's callers would translate in their own context.
int galleryLanguage();
QString galleryText(const char* chinese, const char* english);
