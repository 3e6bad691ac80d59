#include "dataaccess/OciLibrary.h"

#include "dataaccess/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <dlfcn.h>

namespace dataaccess {

namespace {

QString LoaderError() {
  const char* text = dlerror();
  return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

[[noreturn]] void RaiseNotLoaded(const QString& path, const QString& reason) {
  throw DataAccessError(QStringLiteral("Client library %1 could not be loaded: %2").arg(path, reason));
}

// The name of a needed library the loader could not find, from its message
// ("libnnz.so: cannot open shared object file: ..."), or empty.
QString MissingDependency(const QString& reason) {
  static const QRegularExpression pattern(QStringLiteral("^([^:/ ]+\\.so[^: ]*): cannot open shared object file"));
  const QRegularExpressionMatch match = pattern.match(reason);
  return match.hasMatch() ? match.captured(1) : QString();
}

[[noreturn]] void RaiseMissing(const QString& path, const QString& name) {
  throw DataAccessError(
      QStringLiteral("Client library %1: entry point %2 missing (%3)").arg(path, name, LoaderError()));
}

constexpr int MaxDependencies = 32;

}  // namespace

std::unique_ptr<OciLibrary> OciLibrary::open(const QString& absolutePath) {
  if (absolutePath.isEmpty() || !QFileInfo(absolutePath).isAbsolute())
    RaiseNotLoaded(absolutePath, QStringLiteral("the path is not absolute"));
  std::unique_ptr<OciLibrary> library(new OciLibrary(QDir::cleanPath(absolutePath)));
  library->load();
  library->resolve();
  return library;
}

OciLibrary::~OciLibrary() {
  if (m_handle) dlclose(m_handle);
  for (auto it = m_dependencies.rbegin(); it != m_dependencies.rend(); ++it) dlclose(*it);
}

void OciLibrary::load() {
  const QByteArray file = QFile::encodeName(m_path);
  const QDir folder = QFileInfo(m_path).absoluteDir();
  for (int attempt = 0; attempt <= MaxDependencies; ++attempt) {
    m_handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle) return;
    const QString reason = LoaderError();
    const QString needed = MissingDependency(reason);
    const QString candidate = needed.isEmpty() ? QString() : folder.filePath(needed);
    if (candidate.isEmpty() || !QFileInfo::exists(candidate) || candidate == m_path) RaiseNotLoaded(m_path, reason);
    // A library of the client's own folder: open it by absolute path and global, so the next
    // attempt finds it already loaded under its name.
    void* dependency = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!dependency) RaiseNotLoaded(m_path, LoaderError());
    m_dependencies.push_back(dependency);
  }
  RaiseNotLoaded(m_path, QStringLiteral("too many libraries needed from its folder"));
}

void OciLibrary::resolve() {
#define BM_OCI_RESOLVE(name)                                                   \
  m_api.name = reinterpret_cast<decltype(m_api.name)>(dlsym(m_handle, #name)); \
  if (!m_api.name) RaiseMissing(m_path, QStringLiteral(#name));
  OCI_API_FUNCTIONS(BM_OCI_RESOLVE)
#undef BM_OCI_RESOLVE
}

}  // namespace dataaccess
