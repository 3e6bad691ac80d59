#pragma once
// Where the store reports a damaged hive file it has moved aside. The call that met the file goes
// on with the defaults; the report tells the user once. By default the message is raised as
// EErrorMessage from the event loop, so the application-wide handler shows it (and it is logged);
// tests and tools install their own reporter.
#include <QString>
#include <functional>

namespace platform {

class TRegistryProblems {
public:
  using Reporter = std::function<void(const QString& message)>;

  // Hands the message to the installed reporter. A reporter must not use the store itself.
  static void Report(const QString& message);

  // Installs a reporter for its lifetime; the most recent one reports.
  class Override {
  public:
    explicit Override(Reporter reporter);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

  private:
    Reporter m_previous;
  };

private:
  static Reporter& Current();
  static void DefaultReport(const QString& message);
};

}  // namespace platform
