#pragma once
// The shared start of the three programs: application object, title, forms, message loop.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace framework {

class TApplication;
class TfrmAnySplash;

// Creates the program's forms, main form first; returns the main form, which the caller's
// application object owns for the rest of the run.
using FormFactory = std::function<std::unique_ptr<QWidget>(TApplication& app)>;
// Creates the program's splash form.
using SplashFactory = std::function<std::unique_ptr<TfrmAnySplash>()>;

// Initialises the application object with `title`, shows the splash form made by `createSplash`,
// creates the per-user editor settings folder, creates the forms through `createForms`, frees the
// splash form (also when a creation fails), shows the main form (titled `title` unless it has a
// title of its own) and runs the message loop until it closes. Returns the exit code.
int StartProgram(int argc, char** argv, const QString& title, const FormFactory& createForms,
                 const SplashFactory& createSplash);

}  // namespace framework
