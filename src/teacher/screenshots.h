#pragma once
// The pictures of the teacher's guide: each view of the window with sample
// data, drawn offscreen into a folder (dpu-teacher --screenshots).

#include <QString>

namespace dpu::teacher {

// runFolder: where the sample question file and its pictures are taken from.
// Returns a process exit status; says what went wrong on standard error.
int writeScreenshots(const QString& outputFolder, const QString& runFolder);

}  // namespace dpu::teacher
