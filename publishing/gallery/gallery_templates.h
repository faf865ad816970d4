// gallery_templates.h — template mode: the user's own page files "WP_Template.Html" (index pages)
// and "WP_TemplateImage.Html" (image pages), with tags in square brackets that the generator
// replaces by the gallery's values; the checks before a template run and the starter templates.
//
// Tags are matched without regard to case; a bracketed text that is no tag of the page's kind
// (a tag of the other template, the "[TAG_@…]" reference forms, any other text) stays as it is.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace publishing {

class TGalleryPageGenerator;
struct TImagePageValues;

// The 28 tag names, in their order, and which pages replace them.
enum class TemplateTagGroup { Generic, Main, Image };
struct TTemplateTag {
    const char* name;
    TemplateTagGroup group;
};
const std::vector<TTemplateTag>& TemplateTags();

// The file's lines joined into one text, each line after one blank; empty when it cannot be read.
std::string ReadTemplateText(const std::string& path);
// Cuts a template into pieces: text, markup found inside a tag's brackets, and tags.
std::vector<std::string> SplitTemplateText(const std::string& text);

// The values of the date and time tags at a moment.
std::string DateTimeTagValue(const std::string& upperTag, const std::tm& moment);

// The clock of the date and time tags (the local time; tests put their own).
extern std::function<std::tm()> TemplateClock;

// The three pieces of a template run, as the generator's template slots call them.
bool CheckTemplates(TGalleryPageGenerator& generator);
void BuildTemplateIndexPage(TGalleryPageGenerator& generator, int n);
std::vector<std::string> BuildTemplateImagePage(TGalleryPageGenerator& generator,
                                                const TImagePageValues& values);
// Fills GalleryTemplateHooks with the three and the several-thumbnail-tags warning.
void InstallGalleryTemplates();

// "Make Template Files": asks before replacing an existing main template, writes both starter
// templates from the generator's settings, then names them. False when nothing was written.
bool WriteStarterTemplates(TGalleryPageGenerator& generator);
// The two starter texts (one item a line).
std::vector<std::string> StarterMainTemplate(const TGalleryPageGenerator& generator);
std::vector<std::string> StarterImageTemplate(const TGalleryPageGenerator& generator);

}  // namespace publishing
