#pragma once

#include "OfficeStatus.h"

#include <QObject>
#include <QString>
#include <QStringList>

// What CPMExcel and CPMWord share around their one open file: its name and
// open mode, how a failure is told to the user (logged, and shown in a box
// when a widget application runs), the folder of a new file and the failure
// texts of loading and saving.
class CPMOfficeFile : public QObject
{
    Q_OBJECT

public:
    ~CPMOfficeFile() override;

    // Closes the file, saving it when it was opened for writing; false only when
    // that save failed (the failure is also shown to the user).
    virtual bool close() = 0;

    bool m_bAvailable;

protected:
    explicit CPMOfficeFile(QObject* parent, int iInitialMode);

    // Closes a file still open (so its changes are not dropped) and takes the
    // new name and mode; false when the object is not available.
    bool beginOpen(const QString& fileName, int mode);
    void showError(const QString& text) const;
    // A load that failed: too large, unreadable, of a kind strUnsupported
    // names (empty: treated as damaged) or damaged (strDamaged).
    void showLoadFailure(const SOfficeResult& oRes, const QString& fileName, const QString& strUnsupported,
                         const QString& strDamaged) const;
    // A file whose content the model would drop is not opened for writing.
    void showUnkeptContent(const QString& fileName, const QStringList& lstUnkept,
                           const QString& strMessage) const;
    // Creates the folder of a new file; false when it cannot (ensureFolderOf
    // quietly, makeFolderOf telling the user).
    static bool ensureFolderOf(const QString& fileName);
    bool makeFolderOf(const QString& fileName) const;
    // The result of a save; false (told) when it failed.
    bool checkSaved(const SOfficeResult& oRes, const QString& fileName) const;
    void showMissingFile() const;

    QString m_strFileName;
    bool m_bOpened;
    int m_iOpenMode;
};
