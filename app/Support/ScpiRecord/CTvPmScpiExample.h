#pragma once
// The example project that the SCPI recorder exports: a small console program
// for qmake that opens the first USB instrument through the VISA library,
// identifies and resets it, sends the recorded commands again in their order
// and shows the power it then reads.

#include <QByteArray>
#include <QString>
#include <QStringList>

class CTvPmScpiExample
{
public:
    // The project file "Example.pro" (no final line feed).
    static QByteArray projectText();
    // "main.cpp": the fixed head, one statement per recorded line (an empty
    // line sends only the line feed) and the fixed tail.
    static QString mainText(const QStringList& listLines);
    // The statement that sends one recorded line, with the zeroing wait after
    // an automatic zero.
    static QString statementText(const QString& strLine);
    // A recorded line as the inside of a C++ string literal: backslashes,
    // quotes, control characters and "??" (a trigraph in standard C++11) are
    // escaped, so that the text sent is exactly the text recorded.
    static QString literalText(const QString& strLine);

    // The recorded form of the automatic zero, which the example waits for.
    static const char* const ZERO_COMMAND;
};
