#pragma once
// The parameters of one statement text: discovered from the text in order of first appearance,
// with the declarations the program made kept by name across text changes.
#include "dataaccess/Param.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace dataaccess {

class ParamList {
public:
  // Rebuilds the list for `names`; declared parameters keep their declaration, values are cleared.
  void rebuild(const QStringList& names);
  // Declares type, size, direction and table length of a parameter (kept across text changes).
  void declare(const QString& name, ParamType type, int size = 0, ParamDirection direction = ParamDirection::Unknown,
               int tableLength = 0);

  int count() const { return int(m_params.size()); }
  Param& at(int index) const;
  Param* find(const QString& name) const;
  // Raises DataAccessError "Parameter '<name>' not found".
  Param& byName(const QString& name) const;
  // The parameters that will be bound: those assigned a value (NULL included).
  std::vector<Param*> assigned() const;

private:
  void applyDeclaration(Param& param) const;

  struct Declaration {
    QString name;
    ParamType type;
    int size;
    ParamDirection direction;
    int tableLength;
  };
  std::vector<std::unique_ptr<Param>> m_params;
  std::vector<Declaration> m_declared;
};

}  // namespace dataaccess
