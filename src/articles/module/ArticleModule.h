#pragma once
#include "articles/store/ArticleLoad.h"
#include "articles/store/Articles.h"
#include "core/modules/TableModule.h"

#include <optional>

// The record module of the "Artikel" data file: its articles, groups and
// units (Articles), the two tables of old files (written empty), loading with
// the conversions of old files and saving. While it exists, its articles are
// the program's articles().
class ArticleModule : public TableModule {
public:
    ArticleModule();
    ~ArticleModule() override;

    Articles& articles() { return articles_; }

    // A fresh, empty set-up (iniArtikelForMandant).
    void setUp() override;
    // Reads "Artikel": 0 on success, the container's failure, or a refusal of
    // data older than 13.0; the articles stay as set up after a failure.
    IoResult load() override;
    void clean(bool quit) override;
    void timer() override;
    void optimizePics() override;
    int64_t recordCount() const override { return articles_.store().count(); }

    // The articles a new data folder starts with: none, with the default units.
    void setUpDefaults();

protected:
    IoResult loaded(const DataFileInfo& info) override;
    // The articles' own pass runs on the reading thread where it can.
    std::unique_ptr<ReadStep> makeReadStep() const override;

private:
    Articles articles_;
    std::optional<LoadedArticleNotes> tidied_;  // what the read's pass found
    PreparedSide prepared_;                      // and what it prepared for the store
};

// The oldest data version whose articles can be read (13.0).
constexpr int64_t oldestArticleDataVersion = 0xD000000;
