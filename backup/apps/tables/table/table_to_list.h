#pragma once
// Table to List: one column of a table matrix of folder "system" (the
// number table FResult unless another is named) copied into a
// list item, a real per row; a cell that is no finite number becomes the
// stored-expression form of undefined (element kind 18). The dialog that
// names the list is the Store and Recall data dialog's.

// 0; 4 when the list cannot be made or written (a table without rows
// included); 1 after a break (the list is deleted).
int StoreColumnToList(const char* folder, const char* name, int column, const char* table = "\xE4\x2F");
