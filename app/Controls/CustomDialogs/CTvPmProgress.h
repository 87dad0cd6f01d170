#pragma once
// The program's progress window: a label over a bar in the framed look. Like a
// standard progress dialog it shows itself only when the operation takes long: once
// the elapsed time or the estimate of the total reaches the minimum duration, or when
// its timer fires with nothing reset.

#include "CTvPmWindow.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QTimer;

class CTvPmProgress : public CTvPmWindow
{
    Q_OBJECT
public:
    explicit CTvPmProgress(QWidget* parent = nullptr);
    CTvPmProgress(const QString& title, const QString& titleIconPath, const QString& labelText, int minimum,
                  int maximum, QWidget* parent = nullptr);

    QString labelText() const;
    void setLabelText(const QString& text);
    void setMinimumDuration(int ms);
    int minimumDuration() const { return m_iShowTime; }
    void setRange(int minimum, int maximum);
    void setAutoClose(bool on) { m_bAutoClose = on; }
    void setAutoReset(bool on) { m_bAutoReset = on; }

    int value() const;
    int minimum() const;
    int maximum() const;
    bool wasCanceled() const { return m_bCanceled; }

    void setValue(int value);
    void reset();
    void cancel();

    QSize sizeHint() const override;

    QProgressBar* progressBar() const { return m_pQProgBar; }
    QLabel* label() const { return m_pQLblLabel; }

public slots:
    void slot_forceShow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ensureSizeAtLeastHint();
    void showNow();

    QProgressBar* m_pQProgBar;
    QLabel* m_pQLblLabel;
    QTimer* m_pQTimer;
    bool m_bShownOnce = false;
    bool m_bCanceled = false;
    bool m_bSetValueCalled = false;
    QElapsedTimer m_oStartTime;
    qint32 m_iShowTime = 4000;
    qint32 m_iMinWaitTime = 50;
    bool m_bAutoClose = true;
    bool m_bAutoReset = true;
    bool m_bForceHide = false;
};
