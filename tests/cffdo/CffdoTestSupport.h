#pragma once
// What the correction-table tests share: the simulated instruments (one of each
// kind of table limits) and a runner that answers the modal dialogs and message
// boxes the windows open (workbooks are read and written independently of ours by
// tests/common's TvOpenpyxl).

#include <QDialogButtonBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>

class QWidget;

// peak1: host type 4 (10 tables, 4000 points, 6 decimals), channels 1 and 2;
// basic1: host type 1 (one table, 80 points); fine1: host type 8 (9 decimals).
extern const char* const kCffdoScenario;

// Answers modal widgets as they come up: each step is offered the active modal
// widget and returns true once it has dealt with it. A modal widget that no step
// takes is closed after a while and reported, so a test fails instead of hanging.
class CModalRunner : public QObject
{
public:
    using Step = std::function<bool(QWidget*)>;
    CModalRunner();
    ~CModalRunner() override;

    CModalRunner& then(Step step);
    bool done() const { return m_steps.isEmpty(); }
    int pending() const { return m_steps.size(); }
    // Texts of the program's message boxes a step answered, and what no step took.
    QStringList boxTexts;
    QStringList unexpected;

    // The point editor: values in GHz and dB, then OK (or Cancel).
    static Step edit(double dGHz, double dDb, bool bAccept = true);
    // A program message box: its text kept, then the given button.
    Step box(QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok);
    // A file dialog: its title and filters kept in *pSeen (title, then filters,
    // then the folder), then the path chosen (empty: cancelled).
    static Step file(const QString& path, QStringList* pSeen = nullptr);

private:
    void poll();

    QTimer m_oTimer;
    QList<Step> m_steps;
    QWidget* m_pStray = nullptr;
    int m_iStrayTicks = 0;
};
