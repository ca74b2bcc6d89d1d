# SPDX-License-Identifier: GPL-3.0-or-later
# The generated split document of the benchmark scripts (sourced; B names the folder of
# make_document): MB megabytes of text in 150 nodes a megabyte, in sub-files of 1 MB.
generated_split() {  # folder, MB: makes FOLDER/split.info unless it is there
    if [ ! -f "$1/split.info" ]; then
        mkdir -p "$1" && "$B/make_document" "$1" split.info "$2" $(($2 * 150)) 1 >/dev/null
    fi
}
