#include "platform/ModalSeam.h"

#include <QDialog>

namespace platform {

ModalSeam::Answerer& ModalSeam::Current() {
  static Answerer answerer;  // only tests install one
  return answerer;
}

int ModalSeam::Exec(QDialog& dialog) {
  if (Answerer& answerer = Current()) {
    const int result = answerer(dialog);
    dialog.setResult(result);
    return result;
  }
  return dialog.exec();
}

ModalSeam::Override::Override(Answerer answerer) : m_previous(std::move(Current())) { Current() = std::move(answerer); }

ModalSeam::Override::~Override() { Current() = std::move(m_previous); }

}  // namespace platform
