#pragma once
// The program's short date format: the user's own, with the year always written in four digits.
#include <QString>

namespace framework {

// `format` (a Qt date format) with a two-digit year widened to four digits: when it holds "yy"
// but not "yyyy" (either letter case), "yy" is inserted before the first "yy"; otherwise
// unchanged. dd.MM.yy gives dd.MM.yyyy.
QString FourDigitYearFormat(const QString& format);

// The short date format the program uses for dates it writes; the locale's until set.
// Kept on the application object, so it lives exactly as long as the program.
QString ProgramShortDateFormat();
void SetProgramShortDateFormat(const QString& format);

}  // namespace framework
