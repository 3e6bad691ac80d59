#pragma once
// Scrivo's splash form.
#include "framework/AnySplash.h"

namespace editor {

class TfrmSplash : public framework::TfrmAnySplash {
  Q_OBJECT
public:
  explicit TfrmSplash(QWidget* parent = nullptr);
};

}  // namespace editor
