#pragma once
// The images of kinds of database objects and data types that the object browser and the query
// builder draw: a letter on a colour, one per kind.
#include <QIcon>

namespace editor {

// Indexes of the images.
enum TObjectTypeImage {
  oiTable,
  oiView,
  oiProcedure,
  oiFunction,
  oiPackage,
  oiArgument,
  oiNumber,
  oiDate,
  oiLong,
  oiRaw,
  oiLongRaw,
  oiOther,
  oiImageCount
};

// The image of `index`; a null icon for an index out of range.
QIcon ObjectTypeImage(int index);

}  // namespace editor
