#pragma once
// An SCPI header pattern such as "SENSe#:AVERage2:COUNt" or "[SENSe]:POWer:AC:RANGe",
// matched against a received header in short or long form.
//   "MNEMonic"   upper-case part is the short form, the whole word the long form
//   "#"          after a mnemonic: numeric suffix captured (1 when absent)
//   "2"          after a mnemonic: this exact suffix required
//   "[...]"      optional node (its capture reads 1 when the node is left out)
// Without "#" or digits a node takes no suffix other than 1.

#include <QString>
#include <QStringList>
#include <QVector>

class CPmSimHeaderPattern
{
public:
    explicit CPmSimHeaderPattern(const char* pattern);

    // nodes: the received header split at ':' (no leading colon, no '?').
    // On success fills the captured suffixes in pattern order.
    bool match(const QStringList& nodes, QVector<int>& captures) const;
    const QString& text() const { return m_strText; }
    bool isCommon() const { return m_bCommon; }

private:
    struct SNode
    {
        QString strShort;
        QString strLong;
        bool bOptional = false;
        bool bCapture = false;
        int iFixed = 0; // required suffix; 0 = none other than 1
    };
    bool matchFrom(int iPat, const QStringList& nodes, int iIn, QVector<int>& captures) const;

    QString m_strText;
    bool m_bCommon = false;
    QVector<SNode> m_vecNodes;
};
