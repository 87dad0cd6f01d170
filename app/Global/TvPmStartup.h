#pragma once
// Start-up and system helpers that main and the windows call as free functions.

#include <QString>

// Single-instance guard over the three names of the product family. Shows the
// critical box "软件正在运行中！" when another instance holds one of them.
// Stores the result in *pbUnique (when not null) and returns it; the locks of
// a successful guard stay held for the life of the process.
bool checkSingleInstance(bool* pbUnique);
// The same with the lock files in strLockDir (empty: the runtime folder) and,
// for tests, without the message box.
bool checkSingleInstanceIn(bool* pbUnique, const QString& strLockDir, bool bShowMessage);
// Releases the locks of a successful guard (tests; the program keeps them).
void releaseSingleInstance();

// The embedded font (12 points) as the application font; "SimHei" without it.
void setApplicationFont();
// The same from another font file (tests).
void setApplicationFontFrom(const QString& strFontFile);

// Keeps the display awake for the life of the process; silently nothing where
// the desktop offers no way.
bool keepDisplayAwake();

// Whether a process of that program name runs (".exe" of the name ignored).
bool isProcessRunning(const QString& strImage);

// One echo request to an IP address (system ping, 2 s wait); false for
// anything that is not a literal IP address.
bool ping(const QString& strAddress);
// Up to three echo requests to a dotted address; false for a null text.
bool pingHost(const char* szHost);

// Appends the time and "The function name is :" + strFunc to strFile; 0, or
// M_ERROR_FILE_OPEN when the file does not open.
int writeDebugTrace(const QString& strFunc, const QString& strFile);
