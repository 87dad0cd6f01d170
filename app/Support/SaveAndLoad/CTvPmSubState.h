#pragma once
// One row of the state panel: the slot's name, its used mark and the buttons
// Save, Recall and Clear. The row asks the user's confirmation, keeps its
// mark up to date and reports the chosen action (1 save, 2 recall, 3 clear).

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

class CTvPmSubState : public QFrame
{
    Q_OBJECT
public:
    explicit CTvPmSubState(QWidget* parent = nullptr);

    void setUsed(bool bUsed);
    void setName(const QString& strName);

    bool isUsed() const { return m_bUsed; }
    QString name() const;
    QString usedText() const;
    QPushButton* saveButton() const { return m_pQPbtnSave; }
    QPushButton* recallButton() const { return m_pQPbtnRecall; }
    QPushButton* clearButton() const { return m_pQPbtnClear; }

signals:
    void signal_subStateChanged(int iType);

public slots:
    void slot_pbtnClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateTexts();

    QLabel* m_pQLblName;
    QLabel* m_pQLblState;
    QPushButton* m_pQPbtnSave;
    QPushButton* m_pQPbtnRecall;
    QPushButton* m_pQPbtnClear;
    bool m_bUsed;
};
