import { Page, PageHeader, Heading, WindowTitle } from "../look";

export function LibraryPage() {
  return (
    <Page>
      <WindowTitle parts="videos" />
      <PageHeader>
        <Heading>videos</Heading>
      </PageHeader>
    </Page>
  );
}
