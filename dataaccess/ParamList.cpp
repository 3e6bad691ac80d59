#include "dataaccess/ParamList.h"

#include "dataaccess/Errors.h"

namespace dataaccess {

void ParamList::rebuild(const QStringList& names) {
  m_params.clear();
  for (const QString& name : names) {
    auto param = std::make_unique<Param>(name);
    applyDeclaration(*param);
    m_params.push_back(std::move(param));
  }
}

void ParamList::applyDeclaration(Param& param) const {
  for (const Declaration& d : m_declared) {
    if (!param.hasName(d.name)) continue;
    param.dataType = d.type;
    param.size = d.size;
    param.direction = d.direction;
    param.tableLength = d.tableLength;
  }
}

void ParamList::declare(const QString& name, ParamType type, int size, ParamDirection direction, int tableLength) {
  std::erase_if(m_declared, [&](const Declaration& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
  m_declared.push_back({name, type, size, direction, tableLength});
  if (Param* param = find(name)) applyDeclaration(*param);
}

Param& ParamList::at(int index) const {
  if (index < 0 || index >= count())
    throw DataAccessError(QStringLiteral("Parameter index %1 out of range").arg(index));
  return *m_params[size_t(index)];
}

Param* ParamList::find(const QString& name) const {
  QString wanted = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
  for (const auto& param : m_params)
    if (param->hasName(wanted)) return param.get();
  return nullptr;
}

Param& ParamList::byName(const QString& name) const {
  if (Param* param = find(name)) return *param;
  throw DataAccessError(QStringLiteral("Parameter '%1' not found").arg(name));
}

std::vector<Param*> ParamList::assigned() const {
  std::vector<Param*> result;
  for (const auto& param : m_params)
    if (param->isAssigned()) result.push_back(param.get());
  return result;
}

}  // namespace dataaccess
