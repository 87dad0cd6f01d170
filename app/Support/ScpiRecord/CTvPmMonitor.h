#pragma once
// The SCPI command recorder: while it is open the driver records the commands
// that the user's changes of instrument settings send, and the window lists
// them, one per line. The list can be paused, cleared, exported as a text file
// or as a small example program that sends the commands again, both under
// "./SCPI Record/". The window deletes itself when it is closed and then ends
// the driver's recording.

#include "CTvPmWindow.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>

class CTvPmUsbDrv;
class QDir;
class QPushButton;
class QTextEdit;

class CTvPmMonitor : public CTvPmWindow
{
    Q_OBJECT
public:
    static const char* const EXPORT_FOLDER; // "./SCPI Record"

    CTvPmMonitor(CTvPmUsbDrv* core, QWidget* parent);
    ~CTvPmMonitor() override;

    // Called by the main window after a language change.
    void retranslateTexts();

    // The clock that names the exports (the local time by default).
    void setClock(std::function<QDateTime()> fnNow) { m_fnNow = std::move(fnNow); }
    // What the last successful export wrote: the text file or the project folder.
    QString lastExport() const { return m_strLastExport; }

    bool isRecording() const { return m_bRecording; }
    QTextEdit* textEdit() const { return m_pQTextEdit; }
    QPushButton* recordButton() const { return m_pQPbtnRecord; }
    QPushButton* clearButton() const { return m_pQPbtnClear; }
    QPushButton* saveTxtButton() const { return m_pQPbtnSaveTxt; }
    QPushButton* saveProButton() const { return m_pQPbtnSavePro; }

public slots:
    void slot_appendNewCommands(QString str);
    void slot_setRecordState();
    void slot_clearCommands();
    void slot_saveAsTXT();
    void Slot_saveAsQtPro();

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateRecordButton();
    // The first of "<base><suffix>", "<base>_2<suffix>", ... that does not exist
    // yet, created by fnCreate (which fails for an existing one); empty when
    // none could be created.
    static QString createUnique(const QString& strBase, const QString& strSuffix,
                                const std::function<bool(const QString&)>& fnCreate);
    // Copies one of the VISA headers into a new project folder.
    static bool copyHeader(const QString& strName, const QDir& dir);
    void showFailure(const QString& strText);

    QTextEdit* m_pQTextEdit;
    QPushButton* m_pQPbtnRecord;
    QPushButton* m_pQPbtnClear;
    QPushButton* m_pQPbtnSaveTxt;
    QPushButton* m_pQPbtnSavePro;
    bool m_bRecording;
    QPointer<CTvPmUsbDrv> m_pCore;
    bool m_bHasLines = false; // the editor holds at least one line (it may be empty)
    std::function<QDateTime()> m_fnNow;
    QString m_strLastExport;
};
