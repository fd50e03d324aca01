#ifndef TREVICA_RUN_USAGE_H_
#define TREVICA_RUN_USAGE_H_

namespace trevica {

class Console;

// The three banner lines every run begins with, 79 characters each.
void ShowBanner(Console* console);

// The eleven lines of the usage text.
void ShowUsage(Console* console);

// What --help adds after the usage text: the options of the Linux edition.
void ShowLinuxHelp(Console* console);

}  // namespace trevica

#endif  // TREVICA_RUN_USAGE_H_
