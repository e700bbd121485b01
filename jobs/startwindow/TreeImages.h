#pragma once
// The pictures of the job tree's image list: "Comp", "down", "Calender", "BHA", "Job", "lt".
// Our own small drawings, made once.

#include <QIcon>
#include <QString>

namespace kelvane::jobs {

// The picture of that name; a null icon for a name the list does not hold.
QIcon TreeImage(const QString& name);

}  // namespace kelvane::jobs
