#pragma once
// A data module: a non-visual container that owns shared components (sessions, actions, queries)
// and, like a form, gives its settings the scope of its object name.
#include <QObject>

namespace framework {

class TDataModule : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
};

}  // namespace framework
