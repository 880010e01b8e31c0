#pragma once

class ClArtikelEinheit;
class ClArtikelGroupBox;
class ClArtklTextListbox;
class ClBundleListbox;
class ClPreisListbox;
class ClWebsites;

// The article module's pick lists, one of each for the program's run, made on
// first use over the running company's articles and persons (a company start
// gives the lists of the new company).
ClPreisListbox& preisListbox();
ClBundleListbox& bundleListbox();
ClWebsites& websiteBox();
ClArtikelGroupBox& artklGroupBox();
ClArtikelEinheit& einheitListbox();
ClArtklTextListbox& artklTextBox();
void resetArticlePickLists();
