#pragma once
#include "core/values/Values.h"

// The picture of an article: in the record under "Image", or with the company
// setting "PicsOnDisk" as a file of the folder "Artikelbilder" named by the
// article's Link ("PicOnDisk").

// With "PicsOnDisk" on, writes the record's picture to disk (with
// onlyRecordHeld only one not on disk yet). Answers whether one was written.
bool articlePictureToDisk(Dict& article, bool onlyRecordHeld);
// A picture kept on disk is loaded into the record (so it travels with it).
void loadArticlePicture(Dict& article);
// Deletes the picture file of the article.
void deleteArticlePicture(Dict& article);
// With "PicsOnDisk" on, a record whose picture is on disk drops it from the record.
void dropPictureKeptOnDisk(Dict& article);
// A copy of `source` (with a Link of its own) gets its own picture: the
// source's file copied under the copy's Link, or, when that cannot be, the
// picture in the record and no file.
void copyArticlePicture(const Dict& source, Dict& copy);
