#pragma once
// Scrivo's splash form.
#include "framework/core/AnySplash.h"

namespace editor {

class TfrmSplash : public framework::TfrmAnySplash {
  Q_OBJECT
public:
  explicit TfrmSplash(QWidget* parent = nullptr);
};

}  // namespace editor
