#pragma once
// The look of the service windows: their own dark ground, then the main
// window's style rules, as one style sheet text.

#include <QString>

QString serviceStyleSheet();
