#pragma once
// The server calls of the output window: enabling, reading and discarding the session's
// DBMS_OUTPUT buffer and setting the Java output. The window talks to them through this
// interface, so that its logic runs without a server.
#include <QStringList>
#include <memory>
#include <optional>

namespace dataaccess {
class Session;
class StoredProcCall;
}  // namespace dataaccess

namespace editor {

class TDbmsOutputCalls {
public:
  virtual ~TDbmsOutputCalls() = default;
  virtual bool Connected() const = 0;
  // A call (a query running in the background, say) holds the session now.
  virtual bool Busy() const { return false; }
  // DBMS_OUTPUT.ENABLE with a buffer size; none: unlimited.
  virtual void Enable(std::optional<double> bufferSize) = 0;
  // DBMS_JAVA.SET_OUTPUT.
  virtual void JavaSetOutput(double bufferSize) = 0;
  // DBMS_OUTPUT.DISABLE, which throws the buffered lines away.
  virtual void Disable() = 0;
  // Up to `maxLines` buffered lines, in order; a null line reads as an empty one.
  virtual QStringList GetLines(int maxLines) = 0;
  // Breaks a call running on the session.
  virtual void Break() = 0;
};

// The calls on a session, each a PL/SQL block with binds. Lines come back whole up to the
// server's line limit of 32767 bytes.
class TSessionDbmsOutputCalls : public TDbmsOutputCalls {
public:
  static constexpr int kLinesPerCall = 25;
  static constexpr int kMaxLineBytes = 32767;

  explicit TSessionDbmsOutputCalls(dataaccess::Session& session);
  ~TSessionDbmsOutputCalls() override;

  bool Connected() const override;
  bool Busy() const override;
  void Enable(std::optional<double> bufferSize) override;
  void JavaSetOutput(double bufferSize) override;
  void Disable() override;
  QStringList GetLines(int maxLines) override;
  void Break() override;

private:
  dataaccess::Session& m_session;
  std::unique_ptr<dataaccess::StoredProcCall> DbmsOutputEnable;
  std::unique_ptr<dataaccess::StoredProcCall> DbmsOutputGetLines;
  std::unique_ptr<dataaccess::StoredProcCall> DbmsOutputDisable;
  std::unique_ptr<dataaccess::StoredProcCall> DbmsJavaSetOutput;
};

}  // namespace editor
